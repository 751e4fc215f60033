#pragma once

#include <QString>

#include <vector>

#include "theme/theme_model.h"

namespace melodeck {

// The queue's rows as the last DrawPlaylist laid them out. The queue boxes hold only a
// window of them, drawn when the screen asks for it (PlaylistRowsAt, render/painters.h).
struct PlaylistRows {
  int rowWidth = 0;   // of playlist_playlisthilight.png at the paint
  int rowHeight = 0;
  int rowCount = 0;   // the entries and the seven blank rows below them
  std::vector<QString> titles;  // PlaylistTitle 1..PlaylistCount as they were
  TextBoxStyle style;           // BlockPlaylistPlaylist
  int backX = 0, backY = 0;   // the row background: playlist.png at the viewport's place
  bool touch = false;           // Picture_PlaylistTmp is kept too
  int selected = 0;             // PlaylistSelected
  // The rows in the boxes: firstRow .. firstRow + heldRows - 1, from y = 0.
  int firstRow = 0;
  int heldRows = 0;
};

}  // namespace melodeck
