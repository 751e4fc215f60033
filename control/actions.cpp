// The zone list's actions: confirming a cell (a track, a folder, a saved playlist), the
// no-credit signal and Back.
#include "control/actions.h"

#include <cmath>

#include "control/action_steps.h"
#include "control/form_main.h"
#include "control/playback.h"
#include "control/saved_playlist.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/toolkit/wait.h"
#include "render/action_feedback.h"
#include "render/composition.h"
#include "render/painters.h"

namespace melodeck {

namespace {

// A saved playlist larger than this is not read (1000 entries of long paths fit many times).
constexpr std::int64_t kSavedPlaylistMaxBytes = 16 * 1024 * 1024;
constexpr double kBlinkHalf = 6000;  // Wait(6000): about 120 ms

void ConfirmTrack(Form_Main& f, int n) {
  JukeboxState& s = f.state;
  PlayQueue& q = s.queue;
  const QString path = s.list.InfoPath[size_t(n)];
  const QString title = s.list.InfoTitre[size_t(n)];
  if (CoinHandling(f) && q.Credits <= 0) {
    ShowNoCredit(f);
    return;
  }
  if (q.IsFull()) {
    LogLine(QStringLiteral(" : File d'attente pleine (%1 titres), titre refuse : ").arg(kPlaylistMax) + path);
    s.sounds.SoundNoCredit.Play();
    return;
  }
  if (IsNormalFile(path)) {
    q.Append(path, title, 1, 0);
    if (q.PlaylistSelected == 0) q.PlaylistSelected = 1;
    if (CoinHandling(f)) q.TakeCredit();
    f.playCounts.Count(s.ProgramFolder, title, s.folders.CurrentPath);
    s.zone.SetMainInfosState(QStringLiteral("addtoplaylist"));
    BlockMainRedrawInfos(s, f.screen);
    DrawPlaylist(s, f.screen);
    // In touch mode the queue painter has already rebuilt the touch copy with the new row.
    if (s.config.TactileMode != QLatin1String("true")) {
      for (int i = 0; i < 3; ++i) {
        DrawConfirmBlink(s, f.screen, false);
        ActionWait(f, kBlinkHalf);
        DrawConfirmBlink(s, f.screen, true);
        ActionWait(f, kBlinkHalf);
      }
    }
    if (!s.playback.IsPlaying) {
      LogLine(QStringLiteral(" : InfoPath(NumTrack)=") + path + QStringLiteral("  NumTrack=") + QString::number(n));
      const bool started = StartEntry(f, q.PlaylistCount);
      if (s.zone.CurrentZone != QLatin1String("playlist")) q.PlaylistSelected = q.PlaylistPlaying;
      if (started) s.zone.SetMainInfosState(QStringLiteral("nowplaying"));
    }
  }
  ProcessEventsOnce();
  RedrawJukebox(s, f.screen);
}

void EnterFolder(Form_Main& f, int n) {
  JukeboxState& s = f.state;
  FolderState& folders = s.folders;
  const QString path = s.list.InfoPath[size_t(n)];
  if (!folders.CanEnterFolder()) {
    LogLine(QStringLiteral(" : Profondeur maximale atteinte (%1 dossiers), dossier non ouvert : ").arg(kFolderDepthMax) +
            path);
    return;
  }
  // The cell left is kept for Back; in touch mode no key press has stored it.
  folders.FolderStackColumn[size_t(folders.FolderDepth)] = int(std::nearbyint(s.list.CursorColumn));
  folders.FolderStackRow[size_t(folders.FolderDepth)] = int(std::nearbyint(s.list.CursorRow));
  folders.CurrentPath = NormalizeFolderPath(path);
  RebuildList(f);
  ProcessEventsOnce();
  s.list.CursorColumn = 1;
  s.list.CursorRow = 1;
  s.list.ZoneListPage = 0;
  ++folders.FolderDepth;
  PageAnim(s, f.screen, QStringLiteral("+"));
  s.zone.SetMainInfosState(QStringLiteral("currentpath"));
}

void ConfirmSavedPlaylist(Form_Main& f, int n) {
  JukeboxState& s = f.state;
  PlayQueue& q = s.queue;
  const QString file = s.list.InfoPath[size_t(n)];
  if (!IsNormalFile(file)) return;
  QByteArray bytes;
  if (!ReadWholeFile(file, kSavedPlaylistMaxBytes, &bytes)) {
    LogLine(QStringLiteral(" : Playlist illisible : ") + file);
    return;
  }
  ClearQueue(q);
  static_assert(kSavedPlaylistMaxPairs == kPlaylistMax, "a saved playlist fills the queue at most");
  bool cut = false;
  for (const SavedPlaylistEntry& e : ReadSavedPlaylist(bytes, &cut))
    if (IsNormalFile(e.Path)) q.Append(e.Path, e.Title, 0, 0);
  // The file counts more pairs than the queue holds: the rest was not read.
  if (cut) LogLine(QStringLiteral(" : Playlist limitee a %1 titres : ").arg(kPlaylistMax) + file);
  // One credit starts the whole list; the playback timer starts the later entries without
  // one. Without a credit the list waits, and the timer will not play it for free either.
  if (q.PlaylistCount > 0 && !(CoinHandling(f) && q.Credits <= 0)) {
    q.PlaylistSelected = 1;
    s.playback.RemainText.clear();
    if (CoinHandling(f)) {
      q.TakeCredit();
      q.PlaylistPaid[1] = SaturatingIncrement(q.PlaylistPaid[1]);
    }
    q.SavedListPaid = true;
    StartEntry(f, 1);
  } else {
    q.SavedListPaid = false;
    q.PlaylistSelected = q.PlaylistPlaying = 0;
    if (CoinHandling(f) && q.Credits == 0) ShowNoCredit(f);
  }
  ReturnToSavedFolder(f);
}

}  // namespace

void Valider(Form_Main& f, int NumTrack) {
  LogLine(QStringLiteral(" : Valider"));
  if (NumTrack < 0 || NumTrack > kInfoCellMax) return;
  const QString type = f.state.list.InfoType[size_t(NumTrack)];
  if (type == QLatin1String("file"))
    ConfirmTrack(f, NumTrack);
  else if (type == QLatin1String("dir"))
    EnterFolder(f, NumTrack);
  else if (type == QLatin1String("playlist"))
    ConfirmSavedPlaylist(f, NumTrack);
}

void ShowNoCredit(Form_Main& f) {
  JukeboxState& s = f.state;
  s.sounds.SoundNoCredit.Play();
  for (int i = 0; i < 3; ++i) {
    DrawInsertCoinBox(s, f.screen, false);
    ActionWait(f, kBlinkHalf);
    DrawInsertCoinBox(s, f.screen, true);
    ActionWait(f, kBlinkHalf);
  }
}

void Retour(Form_Main& f) {
  LogLine(QStringLiteral(" : Retour"));
  JukeboxState& s = f.state;
  FolderState& folders = s.folders;
  const int cursor = s.list.ListCursor;
  const bool onPlaylist =
      cursor >= 0 && cursor <= kInfoCellMax && s.list.InfoType[size_t(cursor)] == QLatin1String("playlist");
  // From the playlists folder Back always leads out to the folder left, whatever the cursor
  // stands on; without a saved folder it follows the folder stack.
  if (!folders.SavedPath.isEmpty() && (onPlaylist || ShowsPlaylistsFolder(f))) {
    ReturnToSavedFolder(f);
    return;
  }
  if (folders.FolderDepth <= 0) return;
  const size_t d = size_t(--folders.FolderDepth);
  s.list.ZoneListPage = folders.FolderStackPage[d];
  folders.CurrentPath = folders.FolderStackPath[d];
  s.list.CursorColumn = float(folders.FolderStackColumn[d]);
  s.list.CursorRow = float(folders.FolderStackRow[d]);
  RebuildList(f);
  PageAnim(s, f.screen, QStringLiteral("-"));
}

}  // namespace melodeck
