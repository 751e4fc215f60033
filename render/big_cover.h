#pragma once

#include <QString>

#include "model/state.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// The image file beside a track or saved playlist: its name with the extension (what follows
// the last ".", if any) replaced by "jpg".
QString SiblingCoverName(const QString& path);

// Finds the big cover of entry e of the double page (InfoType, InfoPath) and loads it into
// the screen's big-cover holders, emptied first: a folder's folder.jpg, else its folder.png;
// for any other entry the image file beside it, else the last front-cover picture of its tags
// that decodes. CoverSource becomes 1 (BigCoverImage), 2 (Picture_BigCover) or 0 when nothing
// decoded. File names are matched without regard to letter case, normal files only. An empty
// cell (no path) changes nothing.
void LookUpBigCover(JukeboxState& s, JukeboxScreen& screen, int e);

}  // namespace melodeck
