// Form_KeyDown: the prologue, the chain of key tests and its branches, the epilogue.
#include "control/key_dispatch.h"

#include <algorithm>
#include <cmath>

#include "control/action_steps.h"
#include "control/actions.h"
#include "control/form_main.h"
#include "control/playback.h"
#include "control/procedures.h"
#include "control/typed_codes.h"
#include "control/zone_navigation.h"
#include "platform/log/log.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/wait.h"
#include "render/composition.h"
#include "render/input_feedback.h"
#include "render/painters.h"
#include "render/placement.h"

namespace melodeck {

namespace {

constexpr int kSeekKey = 70;            // the F key
constexpr double kSeekBeforeEnd = 10.0;  // seconds

bool IsTrue(const QString& s) { return s == QLatin1String("true"); }

}  // namespace

KeyAction KeyActionOf(const Configuration& c, int KeyCode) {
  if (KeyCode == kSeekKey) return KeyAction::Seek;
  // The chain's order: the first setting that holds the code wins.
  const std::pair<const QString*, KeyAction> chain[] = {
      {&c.KeyPreview, KeyAction::Preview}, {&c.KeyStop, KeyAction::Stop},
      {&c.KeyPlay, KeyAction::Play},       {&c.KeyPause, KeyAction::Pause},
      {&c.KeyNext, KeyAction::Next},       {&c.KeyConfig, KeyAction::Config},
      {&c.KeyQuitter, KeyAction::Quit},    {&c.KeyValider, KeyAction::Confirm},
      {&c.KeyRetour, KeyAction::Back},     {&c.KeyGauche, KeyAction::Left},
      {&c.KeyDroite, KeyAction::Right},    {&c.KeyHaut, KeyAction::Up},
      {&c.KeyBas, KeyAction::Down},        {&c.KeyGotoNextZone, KeyAction::NextZone},
      {&c.KeyInsertCoin, KeyAction::InsertCoin},
  };
  for (const auto& [setting, action] : chain)
    if (KeyCode == KeyCodeOfSetting(*setting)) return action;
  return KeyAction::Typed;
}

void SeekNearEnd(Form_Main& f) {
  PlaybackState& p = f.state.playback;
  if (const std::shared_ptr<IMediaPosition>& video = p.Video.VideoPosition) {
    const double duration = std::max(video->Duration(), 0.0);
    video->SetCurrentPosition(std::clamp(duration - kSeekBeforeEnd, 0.0, duration));
    return;
  }
  if (p.BassChannel == 0) return;
  const double length = std::max(p.TrackLength, 0.0);
  const double target = std::clamp(length - kSeekBeforeEnd, 0.0, length);
  BassSetPosition(f, p.BassChannel, std::int64_t(f.media.ChannelSeconds2Bytes(p.BassChannel, target)), BASS_POS_BYTE);
}

void PlaybackKey(Form_Main& f, const QString& word) {
  JukeboxState& s = f.state;
  const QString saved = s.zone.CurrentButton;
  s.zone.CurrentButton = word;
  ValiderMain(f);
  s.zone.CurrentButton = saved;  // the main zone's focus does not move
  DrawPlaylist(s, f.screen);
  RedrawJukebox(s, f.screen);
}

bool ConfigKey(Form_Main& f) {
  OpenSettingsWindow(f);
  f.Timer1.start();  // its ticks find the guard set until the reload is done
  return ReloadAfterSettings(f);
}

bool ChooseCell(Form_Main& f, int side, int row) {
  JukeboxState& s = f.state;
  ZoneListState& l = s.list;
  const int n = std::clamp<int>(s.theme.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1);
  if (side < 1 || side > 2 || row < 1 || row > n || l.InfoType[size_t((side - 1) * n + (row - 1))].isEmpty())
    return false;
  l.CursorColumn = float(side);
  l.CursorRow = float(row);
  RedrawJukebox(s, f.screen);  // ListCursor: the cursor's entry
  DrawCellFlash(s, f.screen);
  ProcessEventsOnce();
  Valider(f, l.ListCursor);
  if (f.Quitting()) return true;
  ProcessEventsOnce();
  RedrawJukebox(s, f.screen);
  return true;
}

void InsertCoin(Form_Main& f) {
  JukeboxState& s = f.state;
  PlayQueue& q = s.queue;
  if (q.Credits >= kIntegerMax)
    LogLine(QStringLiteral(" : Nombre maximal de credits atteint (%1), piece non comptee").arg(kIntegerMax));
  q.AddCredit();
  // The blink phase goes on: only the message and its timing change.
  if (q.PlaylistCount == 0) {
    s.zone.SetMainInfosState(QStringLiteral("selecttrack"), false);
    s.sounds.SoundInsertCoin.Play();
  } else {
    s.zone.SetMainInfosState(QStringLiteral("nowplaying"), false);
  }
  RedrawJukebox(s, f.screen);
}

void CountCoinWhileBusy(Form_Main& f) {
  PlayQueue& q = f.state.queue;
  q.PendingCoins = SaturatingIncrement(q.PendingCoins);
}

void CreditPendingCoins(Form_Main& f) {
  JukeboxState& s = f.state;
  if (s.queue.PendingCoins <= 0 || f.Quitting()) return;
  InputBusyGuard guard(s.InputBusy);
  if (!guard) return;  // the handler that holds it credits them when it ends
  LogLine(QStringLiteral(" : %1 piece(s) recue(s) pendant une action").arg(s.queue.PendingCoins));
  while (s.queue.PendingCoins > 0 && !f.Quitting()) {
    --s.queue.PendingCoins;
    InsertCoin(f);
  }
}

void Form_KeyDown(Form_Main& f, int KeyCode, int Shift) {
  (void)Shift;  // modifiers never change what a key does
  JukeboxState& s = f.state;
  ZoneListState& l = s.list;
  FolderState& folders = s.folders;
  const float startColumn = l.CursorColumn, startRow = l.CursorRow;
  // The cursor goes into the folder stack before the guard, also for a key it then drops.
  if (folders.FolderDepth >= 0 && folders.FolderDepth <= kFolderDepthMax) {
    folders.FolderStackColumn[size_t(folders.FolderDepth)] = ToInt16(l.CursorColumn);
    folders.FolderStackRow[size_t(folders.FolderDepth)] = ToInt16(l.CursorRow);
  }
  const KeyAction action = KeyActionOf(s.config, KeyCode);
  // The guard turns every key away while a handler runs, except money: a coin is kept for
  // when that handler ends.
  if (s.InputBusy != 0) {
    if (action == KeyAction::InsertCoin && IsTrue(s.config.ManageCoin)) CountCoinWhileBusy(f);
    return;
  }
  s.InputBusy = 1;
  SetApplicationPointer(AppPointer::Hourglass);
  s.preview.PreviewTicks = 1;
  const int n = std::clamp<int>(s.theme.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1);
  l.ListCursor = ToInt16((l.CursorColumn - 1) * float(n) + (l.CursorRow - 1));
  const size_t cell = size_t(std::clamp(l.ListCursor, 0, kInfoCellMax));
  LogLines({QStringLiteral(" NumTrack : %1").arg(l.ListCursor), QStringLiteral(" InfoPath : ") + l.InfoPath[cell],
            QStringLiteral(" InfoType : ") + l.InfoType[cell], QStringLiteral(" InfoTitre : ") + l.InfoTitre[cell]});

  // The seek key, the playback keys and a coin without coin handling keep a typed code.
  const bool keepsCode = action == KeyAction::Seek || action == KeyAction::Preview || action == KeyAction::Stop ||
                         action == KeyAction::Play || action == KeyAction::Pause || action == KeyAction::Next ||
                         action == KeyAction::Typed ||
                         (action == KeyAction::InsertCoin && !IsTrue(s.config.ManageCoin));
  if (!keepsCode) l.KeySequence.clear();
  const QString zone = s.zone.CurrentZone;
  switch (action) {
    case KeyAction::Seek:
      SeekNearEnd(f);
      break;
    case KeyAction::Preview:
      PlaybackKey(f, QStringLiteral("preview"));
      break;
    case KeyAction::Stop:
      PlaybackKey(f, QStringLiteral("stop"));
      break;
    case KeyAction::Play:
      PlaybackKey(f, QStringLiteral("play"));
      break;
    case KeyAction::Pause:
      PlaybackKey(f, QStringLiteral("pause"));
      break;
    case KeyAction::Next:
      PlaybackKey(f, QStringLiteral("next"));
      break;
    case KeyAction::Config:
      if (!ConfigKey(f)) return;  // the program has ended; the guard stays set
      break;
    case KeyAction::Quit:
      f.KeyboardShutdown();
      return;  // the program has ended; the guard stays set
    case KeyAction::Confirm:
      if (zone == QLatin1String("list")) {
        Valider(f, l.ListCursor);
      } else if (zone == QLatin1String("main")) {
        ValiderMain(f);
        RedrawJukebox(s, f.screen);
      } else if (zone == QLatin1String("playlist")) {
        ValiderPlaylist(f);
        RedrawJukebox(s, f.screen);
      } else if (zone == QLatin1String("command")) {
        ValiderCommand(f);
      }
      break;
    case KeyAction::Back:
      if (zone == QLatin1String("list")) Retour(f);
      break;
    case KeyAction::Left:
      MoveInZone(f, Direction::Left, startColumn, startRow);
      break;
    case KeyAction::Right:
      MoveInZone(f, Direction::Right, startColumn, startRow);
      break;
    case KeyAction::Up:
      MoveInZone(f, Direction::Up, startColumn, startRow);
      break;
    case KeyAction::Down:
      MoveInZone(f, Direction::Down, startColumn, startRow);
      break;
    case KeyAction::NextZone:
      GotoNextZone(f);
      break;
    case KeyAction::InsertCoin:
      if (IsTrue(s.config.ManageCoin)) InsertCoin(f);
      break;
    case KeyAction::Typed:
      TypedSelectionCode(f, KeyCode);
      break;
  }
  if (f.Quitting()) return;  // the command zone's "quit"

  SetApplicationPointer(AppPointer::Arrow);
  s.InputBusy = 0;
  CreditPendingCoins(f);
}

}  // namespace melodeck
