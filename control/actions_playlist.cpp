// The playlist zone's buttons: down, up, remove, load and save.
#include "control/actions.h"

#include <QDate>
#include <QDir>
#include <QLocale>

#include <vector>

#include "control/action_steps.h"
#include "control/form_main.h"
#include "control/keyboard_window.h"
#include "control/saved_playlist.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/toolkit/wait.h"
#include "render/action_feedback.h"
#include "render/composition.h"
#include "render/painters.h"

namespace melodeck {

namespace {

void QueueChanged(Form_Main& f) {
  DrawPlaylist(f.state, f.screen);
  ProcessEventsOnce();
  RedrawJukebox(f.state, f.screen);
}

// Exchanges entries a and b; the playing index goes with the entry that plays, so that the
// timer's next entry is still the one after it.
void SwapEntries(PlayQueue& q, int a, int b) {
  q.Swap(a, b);
  if (q.PlaylistPlaying == a)
    q.PlaylistPlaying = b;
  else if (q.PlaylistPlaying == b)
    q.PlaylistPlaying = a;
}

void MoveDown(Form_Main& f) {
  PlayQueue& q = f.state.queue;
  const int k = q.PlaylistSelected;
  if (k < 1 || k >= q.PlaylistCount) return;
  SwapEntries(q, k, k + 1);
  q.PlaylistSelected = k + 1;
  QueueChanged(f);
}

void MoveUp(Form_Main& f) {
  PlayQueue& q = f.state.queue;
  const int k = q.PlaylistSelected;
  if (k < 2 || k > q.PlaylistCount) return;
  SwapEntries(q, k - 1, k);
  q.PlaylistSelected = k - 1;
  QueueChanged(f);
}

void Remove(Form_Main& f) {
  PlayQueue& q = f.state.queue;
  const int k = q.PlaylistSelected;
  if (q.PlaylistCount < 2 || k < 1 || k > q.PlaylistCount) return;
  // A credit paid and not yet used comes back (never more than one).
  if (CoinHandling(f) && q.PlaylistPlayed[size_t(k)] < q.PlaylistPaid[size_t(k)]) q.AddCredit();
  q.RemoveAt(k);
  // The entries after k moved up one place; removing the playing entry itself makes the one
  // that followed it the next to play. What plays goes on.
  if (k <= q.PlaylistPlaying) --q.PlaylistPlaying;
  if (q.PlaylistSelected > q.PlaylistCount) q.PlaylistSelected = q.PlaylistCount;
  QueueChanged(f);
}

// The folder, page and page count to come back to, unless the playlists folder is already
// shown: the way back must lead out of it.
void SaveFolderLeft(Form_Main& f) {
  if (ShowsPlaylistsFolder(f)) return;
  JukeboxState& s = f.state;
  s.folders.SavedPath = s.folders.CurrentPath;
  s.folders.SavedPage = s.list.ZoneListPage;
  s.folders.SavedPageCount = s.list.ZoneListPageCount;
}

void ShowPlaylistsFolder(Form_Main& f) {
  JukeboxState& s = f.state;
  s.folders.CurrentPath = PlaylistsFolder(s.ProgramFolder);
  s.list.ZoneListPage = 0;
  RebuildList(f);
  DrawZoneList(s, f.screen);
  RedrawJukebox(s, f.screen);
}

void Load(Form_Main& f) {
  JukeboxState& s = f.state;
  SaveFolderLeft(f);
  s.zone.CurrentZone = QStringLiteral("list");
  s.zone.CurrentButton.clear();
  s.preview.CoverSource = 0;
  ShowPlaylistsFolder(f);  // the cursor keeps its cell; the screen moves it onto a filled one
}

// Writes the queue under a typed name and shows the playlists folder with the new file; the
// focus stays on the save button. A refused name or a failed write changes nothing.
void SaveQueueAs(Form_Main& f, const QString& typed) {
  JukeboxState& s = f.state;
  if (!IsValidPlaylistName(typed)) {
    LogLine(QStringLiteral(" : Nom de playlist refuse : ") + typed);
    return;
  }
  const QString folder = PlaylistsFolder(s.ProgramFolder);
  const QString file = JoinPath(folder, SavedPlaylistFileName(QDate::currentDate(), typed, QLocale()));
  std::vector<SavedPlaylistEntry> entries;
  for (int k = 1; k <= s.queue.PlaylistCount; ++k)
    entries.push_back({s.queue.PlaylistPath[size_t(k)], s.queue.PlaylistTitle[size_t(k)]});
  if (!QDir().mkpath(folder) || !WriteWholeFileAtomically(file, SavedPlaylistBytes(entries))) {
    LogLine(QStringLiteral(" : Ecriture de la playlist impossible : ") + file);
    return;
  }
  SaveFolderLeft(f);
  ShowPlaylistsFolder(f);
}

// The heartbeat goes on under the keyboard (which clears InputBusy for it): a track that ends
// while a name is typed gives way to the next one instead of starting over. What a tick
// repaints there is under the keyboard, and the screen is drawn again once it has closed.
void Save(Form_Main& f) {
  JukeboxState& s = f.state;
  if (s.queue.PlaylistCount < 1) return;
  ProcessEventsOnce();
  DrawFade(s, f.screen);
  ProcessEventsOnce();
  KeyboardHandOff& k = s.keyboard;
  k.KeyboardTitle = QStringLiteral("Save playlist as...");
  k.KeyboardText.clear();
  k.KeyboardButtonText = QStringLiteral("save");
  k.KeyboardResult = 0;  // a window closed by other means than its keys is a cancel
  if (f.keyboardWindow)
    f.keyboardWindow->ShowFormKeyBoard(f);
  else
    LogLine(QStringLiteral(" : Pas de clavier a l'ecran, playlist non enregistree"));
  s.InputBusy = 1;  // the keyboard leaves the guard open; this handler still runs
  if (k.KeyboardResult == 1) SaveQueueAs(f, k.KeyboardText);
  RedrawJukebox(s, f.screen);
}

}  // namespace

void ValiderPlaylist(Form_Main& f) {
  LogLine(QStringLiteral(" : ValiderPlaylist"));
  const QString button = f.state.zone.CurrentButton;
  if (button == QLatin1String("down"))
    MoveDown(f);
  else if (button == QLatin1String("up"))
    MoveUp(f);
  else if (button == QLatin1String("remove"))
    Remove(f);
  else if (button == QLatin1String("load"))
    Load(f);
  else if (button == QLatin1String("save"))
    Save(f);
}

}  // namespace melodeck
