/*
 * Carries out the sequences that several zone actions need: waiting, relisting a folder, emptying
 * the queue, and the way into and out of the settings window. State lives in the form's
 * JukeboxState, which these steps change before the painters draw from it. The settings actions
 * call OpenSettingsWindow, then ReloadAfterSettings, and restart Timer1 themselves.
 */
#include "control/action_steps.h"

#include "control/folder_list.h"
#include "control/form_main.h"
#include "control/load_config.h"
#include "control/load_theme.h"
#include "control/saved_playlist.h"
#include "control/settings_window.h"
#include "model/video_window.h"
#include "platform/fs/fs.h"
#include "platform/toolkit/heap.h"
#include "platform/toolkit/pointer.h"
#include "render/action_feedback.h"
#include "render/composition.h"
#include "render/painters.h"

namespace melodeck {

void ActionWait(Form_Main& f, double d) {
  if (f.waitClock)
    Wait(d, f.waitClock);
  else
    Wait(d);
}

bool CoinHandling(const Form_Main& f) { return f.state.config.ManageCoin == QLatin1String("true"); }

void RebuildList(Form_Main& f) {
  f.playCounts.Flush();
  CreateList(f.state, f.state.ProgramFolder);
}

// Only the current path is normalised here, so PlaylistsFolder must already return the normalised
// spelling for the two to match.
bool ShowsPlaylistsFolder(const Form_Main& f) {
  return NormalizeFolderPath(f.state.folders.CurrentPath) == PlaylistsFolder(f.state.ProgramFolder);
}

// Clears slot 0 as well as the used ones: with two entries, slots 0, 1 and 2. PlaylistSelected and
// PlaylistPlaying stay as they were, so the caller must set them.
void ClearQueue(PlayQueue& q) {
  for (int k = 0; k <= q.PlaylistCount; ++k) {
    q.PlaylistPath[size_t(k)].clear();
    q.PlaylistTitle[size_t(k)].clear();
    q.PlaylistPlayed[size_t(k)] = 0;
    q.PlaylistPaid[size_t(k)] = 0;
  }
  // Reset last, because the loop takes its bound from this count.
  q.PlaylistCount = 0;
}

void OpenSettingsWindow(Form_Main& f) {
  f.Timer1.stop();
  SetApplicationPointer(AppPointer::Arrow);
  DrawFade(f.state, f.screen);
  ProcessEventsOnce();
  if (f.settingsWindow) f.settingsWindow->ShowFormConfig(f);
  SetApplicationPointer(AppPointer::Hourglass);
}

bool ReloadAfterSettings(Form_Main& f) {
  JukeboxState& s = f.state;
  if (!LoadConfig(f)) return false;
  LoadTheme(f);
  RebuildList(f);
  DrawZoneList(s, f.screen);
  DrawPlaylist(s, f.screen);
  if (f.screen.Form_Video && VideoOnSecondScreen(s.config, f.PrimaryScreenPixels().width()))
    f.screen.Form_Video->Show(s.config);
  RedrawJukebox(s, f.screen);
  ReturnFreedHeap();  // the old theme's skins and surfaces, freed by the reload
  f.activateWindow();
  f.setFocus();
  return true;
}

// SavedPath is not cleared, so a later call returns to the same folder until another is saved.
void ReturnToSavedFolder(Form_Main& f) {
  JukeboxState& s = f.state;
  FolderState& folders = s.folders;
  if (!folders.SavedPath.isEmpty()) {
    folders.CurrentPath = folders.SavedPath;
    s.list.ZoneListPageCount = folders.SavedPageCount;
    RebuildList(f);
    s.list.ZoneListPage = folders.SavedPage;
  } else {
    RebuildList(f);
  }
  s.preview.PreviewTicks = 1;
  s.preview.PreviewIndex = -1;
  DrawZoneList(s, f.screen);
  DrawPlaylist(s, f.screen);
  RedrawJukebox(s, f.screen);
}

}  // namespace melodeck
