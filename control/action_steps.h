#pragma once
// Steps the zone actions share.

#include <QString>

namespace melodeck {

class Form_Main;
struct PlayQueue;

// The busy wait of the blinks, on the form's clock.
void ActionWait(Form_Main& f, double d);

// Coin handling is on: a track costs a credit.
bool CoinHandling(const Form_Main& f);

// Lists the current folder again, once the counts of the tracks chosen so far are written.
void RebuildList(Form_Main& f);

// The zone list shows the playlists folder of the program folder.
bool ShowsPlaylistsFolder(const Form_Main& f);

// Empties the queue, every slot included.
void ClearQueue(PlayQueue& q);

// The settings window over the faded screen, shown modally with the heartbeat stopped; the
// hourglass again once it has closed. The caller starts the heartbeat again.
void OpenSettingsWindow(Form_Main& f);

// After the settings window: config.ini, the theme, the current folder's list, the zone
// list and the queue read again and drawn, and the video window shown again when videos go to
// the second screen (the settings window closes it, and a video playing there needs it back).
// The keys go to the jukebox again. False when LoadConfig has ended the program: the caller
// returns at once.
bool ReloadAfterSettings(Form_Main& f);

// Back to the folder that load or save left (SavedPath, its page and page count), or, with
// none saved, the current folder listed again; then the zone list, the queue and the screen.
void ReturnToSavedFolder(Form_Main& f);

}  // namespace melodeck
