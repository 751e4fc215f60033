#pragma once

#include "model/state.h"
#include "render/folder_index.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// The cover step of the zone list for cell (side, cell) showing page entry k: finds the
// entry's cover by the chain of sources its folder's switches allow, draws it into both
// caches and answers whether the cell counts as having a cover.
bool DrawCellCover(JukeboxState& s, JukeboxScreen& screen, FolderIndex& folders, int side, int cell, int k);

// The format class of a tag picture's format text (its MIME type): 1 JPEG, 4 PNG, 0 bitmap,
// 2 GIF, 3 metafile, 5 TIFF, 6 anything else; below 4 the system's picture loader is tried
// first.
int PictureFormatClass(const QString& formatText);

}  // namespace melodeck
