#pragma once
// The zone painters: each draws one zone into its off-screen boxes (a normal look and a
// highlighted twin) from the jukebox state; the screen composition (render/composition.h)
// then copies them onto Picture_Main. None of them composes the screen.

#include <QString>

#include "model/state.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// Re-reads the current folder's display switches, calls DrawCommand, empties the entry
// arrays (InfoPath, InfoType, InfoTitre) whole and fills the double page's cells 0..2N-1,
// sets ZoneListPageCount, and paints Picture_Cache and Picture_CacheHilight (as sized by the
// theme load; their pixel (0, 0) is the design origin). Empty labels of the theme's cells get
// their default ("A0", "B2", ...). Covers come from screen.covers when they were drawn before.
void DrawZoneList(JukeboxState& s, JukeboxScreen& screen);

// Lays out the queue: one row per entry, then seven blank rows, each row the size of
// playlist_playlisthilight.png, row k (from 0) at y = k * row height: the "tall picture" of
// Picture_Playlist (normal), Picture_PlaylistHilight (on the highlight bar) and, in touch
// mode, Picture_PlaylistTmp (normal, the PlaylistSelected row highlighted).
//
// The three boxes hold only a window of that picture, so a queue of 1000 entries costs what
// one of ten does: DrawPlaylist draws the rows the screen shows next, and PlaylistRowsAt
// draws others when they are asked for. Copy from the boxes only through PlaylistRowsAt:
//   int by = PlaylistRowsAt(s, screen, y, h);   // y, h: the band in the tall picture
//   StretchBlt(dst, ..., screen.Picture_Playlist.hDC(), 0, by, w, h);
// A band that reaches above the first row or below the last one reaches outside the box
// there just the same, so such a copy draws nothing in that part, as from the whole picture.
void DrawPlaylist(JukeboxState& s, JukeboxScreen& screen);

// Picture_PlaylistTmp again (touch mode), with the row of PlaylistSelected now highlighted:
// for an action that changes PlaylistSelected without laying the queue out again.
void ComposePlaylistTmp(JukeboxState& s, JukeboxScreen& screen);

// The height of the queue's tall picture as last laid out: (PlaylistCount + 7) * row height
// (what the whole Picture_Playlist would measure).
int PlaylistRowsHeight(const JukeboxScreen& screen);

// Makes rows [y, y + height) of the tall picture present in all three queue boxes and answers
// the y in the boxes where the tall picture's y lies. Call it right before each copy (a
// later call may move the window). The rows show the queue as of the last DrawPlaylist.
int PlaylistRowsAt(JukeboxState& s, JukeboxScreen& screen, int y, int height);

// Sets the command table's current choices from the settings, then paints the rows of the
// group shown into Picture_Command and Picture_CommandHilight (rows of command_listbox.png's
// size; a row that nothing draws is black).
void DrawCommand(JukeboxState& s, JukeboxScreen& screen);

// Draws the main zone's two information lines on Picture_Main and moves MainInfosState on
// when its time is up (only while the main zone is shown). The caller refreshes the screen.
void BlockMainRedrawInfos(JukeboxState& s, JukeboxScreen& screen);

// Places the playing video's window before it runs: in Picture_MainVideo when that is
// visible, else inside the command zone of Picture_Main (the command skin restored there
// first), or in Form_Video's picture box when the video belongs on the second screen.
// Nothing for a file without pictures.
void DrawMiniVideo(JukeboxState& s, JukeboxScreen& screen);

}  // namespace melodeck
