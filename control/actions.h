#pragma once
// The actions of the four zones. Each runs inside a key or mouse handler that holds InputBusy,
// logs its own name, and repaints what it changes.

namespace melodeck {

class Form_Main;

// Confirms the zone-list entry NumTrack of the double page: queues a track, enters a folder
// or loads a saved playlist.
void Valider(Form_Main& f, int NumTrack);
// The no-credit signal: the no-credit sound and three blinks of the credit count.
void ShowNoCredit(Form_Main& f);
// The main zone's button CurrentButton: preview, stop, play, pause, next.
void ValiderMain(Form_Main& f);
// The playlist zone's button CurrentButton: down, up, remove, load, save.
void ValiderPlaylist(Form_Main& f);
// Back: leaves the saved playlists or the current folder.
void Retour(Form_Main& f);
// The command zone's entry under the cursor.
void ValiderCommand(Form_Main& f);

}  // namespace melodeck
