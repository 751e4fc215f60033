#pragma once
// The zone painters: each draws one zone into its off-screen boxes (a normal look and a
// highlighted twin) from the jukebox state; the screen composition (render/composition.h)
// then copies them onto Picture_Main. None of them composes the screen.

#include "model/state.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// Re-reads the current folder's display switches, calls DrawCommand, empties the entry
// arrays (InfoPath, InfoType, InfoTitre) whole and fills the double page's cells 0..2N-1,
// sets ZoneListPageCount, and paints Picture_Cache and Picture_CacheHilight.
void DrawZoneList(JukeboxState& s, JukeboxScreen& screen);

// Paints the queue into Picture_Playlist and Picture_PlaylistHilight (and Picture_PlaylistTmp
// in touch mode).
void DrawPlaylist(JukeboxState& s, JukeboxScreen& screen);

// Sets the command table's current choices from the settings, then paints the rows of the
// group shown into Picture_Command and Picture_CommandHilight.
void DrawCommand(JukeboxState& s, JukeboxScreen& screen);

// Draws the main zone's two information lines on Picture_Main and moves MainInfosState on
// when its time is up (only while the main zone is shown).
void BlockMainRedrawInfos(JukeboxState& s, JukeboxScreen& screen);

// Places the playing video's window before it runs: in Picture_MainVideo when that is
// visible, else inside the command zone of Picture_Main.
void DrawMiniVideo(JukeboxState& s, JukeboxScreen& screen);

}  // namespace melodeck
