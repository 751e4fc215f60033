#pragma once

#include "model/state.h"
#include "render/folder_index.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// The cover step of the zone list for cell (side, cell) showing page entry k: finds the
// entry's cover by the chain of sources its folder's switches allow, draws it into both
// caches and answers whether the cell counts as having a cover.
bool DrawCellCover(JukeboxState& s, JukeboxScreen& screen, FolderIndex& folders, int side, int cell, int k);

}  // namespace melodeck
