#include "control/timer1.h"

#include "control/action_steps.h"
#include "control/actions.h"
#include "control/form_main.h"
#include "control/key_dispatch.h"
#include "control/load_theme.h"
#include "control/playback.h"
#include "model/theme_assets.h"
#include "model/video_window.h"
#include "platform/log/log.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/wait.h"
#include "render/composition.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/playback_view.h"

namespace melodeck {

namespace {

constexpr double kChargingSeconds = 4.0;  // before the end: the transition
constexpr double kNextSeconds = 1.0;      // before the end of audio: the next entry
constexpr int kBlinks = 5;
constexpr int kPreviewWrap = 100, kPreviewWrapTo = 24;
constexpr int kInfosWrap = 100, kInfosWrapTo = 1;

bool IsTrue(const QString& s) { return s == QLatin1String("true"); }

// An audio track has ended when it has wrapped since it started, or, once its length is
// exact, when fewer than `margin` seconds are left.
bool AudioAtEnd(Form_Main& f, double margin) {
  const PlaybackState& p = f.state.playback;
  if (f.media.ChannelWrapCount(p.BassChannel) > p.TrackWraps) return true;
  return p.TrackLengthExact && p.TrackPosSeconds >= p.TrackLength - margin;
}

// The charge sound is built anew from the theme's file for every play (a sound that cannot
// be built is logged, and the transition goes on without it).
void RebuildChargeSound(Form_Main& f) {
  ThemeSound& sound = f.state.sounds.SoundCharge;
  if (sound.Control) sound.Control->Stop();
  sound = {};
  ProcessEventsOnce();
  sound = LoadThemeSound(f.media, ThemeFolder(f.state), QStringLiteral("charge.mp3"), false);
  if (sound.Control) sound.Control->Run();
}

}  // namespace

void TickIdleCounters(Form_Main& f) {
  JukeboxState& s = f.state;
  if (s.playback.Charging != 0) return;
  ZoneState& z = s.zone;
  ++z.MainInfosBlink;
  if (++s.preview.PreviewTicks >= kPreviewWrap) s.preview.PreviewTicks = kPreviewWrapTo;
  // The preview is shown only for the first ticks after a move: repaint as it goes.
  if (s.preview.PreviewTicks == 20 || s.preview.PreviewTicks == 21) RedrawJukebox(s, f.screen);
  if (z.MainInfosBlink >= 3) z.MainInfosBlink = 0;
  if (++z.MainInfosTicks >= kInfosWrap) z.MainInfosTicks = kInfosWrapTo;
  BlockMainRedrawInfos(s, f.screen);
}

void ShowRemainTime(Form_Main& f) {
  PlaybackState& p = f.state.playback;
  if (!p.Video.VideoPosition && !p.TrackLengthExact) {
    bool exact = false;
    const QWORD length = f.media.ChannelGetLengthNow(p.BassChannel, &exact);
    if (length != BASS_ERROR_QWORD) {
      p.TrackLengthBytes = std::int64_t(length);
      p.TrackLength = BassBytesToSeconds(f, p.BassChannel, p.TrackLengthBytes);
      p.TrackLengthExact = exact;
    }
  }
  p.RemainText = PlayingRemainText(p, &f.media);
  if (IsTrue(f.state.config.ShowMainZone)) DrawRemainTime(f.state, f.screen);
}

void EndTests(Form_Main& f) {
  JukeboxState& s = f.state;
  PlaybackState& p = s.playback;
  const bool noTitle = p.NowPlayingTitle.isEmpty();
  const std::shared_ptr<IMediaPosition> video = p.Video.VideoPosition;
  const bool nearEnd = video ? video->CurrentPosition() >= video->Duration() - kChargingSeconds
                             : AudioAtEnd(f, kChargingSeconds);
  const bool more = s.queue.PlaylistPlaying < s.queue.PlaylistCount;
  if ((nearEnd || noTitle) && p.Charging == 0) {
    if (more)
      ChargingTransition(f);
    else
      EndOfQueue(f);
    return;
  }
  bool atEnd;
  if (video) {
    atEnd = video->CurrentPosition() >= video->Duration();
  } else {
    RemainingSeconds(p, &f.media);  // the position read again
    atEnd = AudioAtEnd(f, kNextSeconds);
  }
  if (!atEnd && !noTitle) return;
  if (more)
    NextEntry(f);
  else
    EndOfQueue(f);
}

void ChargingTransition(Form_Main& f) {
  JukeboxState& s = f.state;
  JukeboxScreen& screen = f.screen;
  s.playback.Charging = 1;
  s.zone.SetMainInfosState(QStringLiteral("charging"));
  BlockMainRedrawInfos(s, screen);
  screen.Picture_Main.Refresh();
  if (IsTrue(s.config.PlayTransitionSound)) RebuildChargeSound(f);
  if (!IsTrue(s.config.ShowPlaylistZone) || s.queue.PlaylistCount <= 0 || IsTrue(s.config.TactileMode) ||
      s.zone.CurrentZone == QLatin1String("playlist"))
    return;
  // The queue slides up one row, one design pixel a frame, then the next entry's row blinks.
  // Only the queue box and the remaining time change: only they are shown again.
  const PixelRect box = QueueBoxRect(s);
  for (int k = 1; k <= PlaylistRowHeight(s.skins); ++k) {
    DrawQueueSlide(s, screen, k);
    RefreshRect(screen, box);
    ActionWait(f, 300);
  }
  for (int i = 0; i < kBlinks; ++i)
    for (const bool highlighted : {false, true}) {
      DrawQueueBlink(s, screen, highlighted);
      if (s.playback.IsPlaying) ShowRemainTime(f);
      RefreshRect(screen, box);
      RefreshRegion(screen, TickRegion(s));
      ActionWait(f, 6000);
    }
}

void NextEntry(Form_Main& f) {
  JukeboxState& s = f.state;
  PlayQueue& q = s.queue;
  const bool tactile = IsTrue(s.config.TactileMode);
  while (q.PlaylistPlaying < q.PlaylistCount) {
    const int k = q.PlaylistPlaying + 1;
    if (IsTrue(s.config.ManageCoin) && q.PlaylistPaid[size_t(k)] == 0 && !q.SavedListPaid) {
      // A saved playlist loaded without a credit does not play for free.
      if (!q.TakeCredit()) {
        EndOfQueue(f);
        ShowNoCredit(f);
        return;
      }
      q.PlaylistPaid[size_t(k)] = SaturatingIncrement(q.PlaylistPaid[size_t(k)]);
      q.SavedListPaid = true;
    }
    q.PlaylistPlaying = k;
    if (s.zone.CurrentZone != QLatin1String("playlist") && !tactile) q.PlaylistSelected = k;
    if (tactile) DrawPlaylist(s, f.screen);  // the touch copy of the queue, with its selected row
    if (StartEntry(f, k)) {
      RedrawJukebox(s, f.screen);
      return;
    }
    // It cannot play (logged): the next one, without counting this one.
  }
  EndOfQueue(f);
}

void EndOfQueue(Form_Main& f) {
  JukeboxState& s = f.state;
  PlaybackState& p = s.playback;
  p.Charging = 0;
  BassStopFile(f);
  p.NowPlayingPath.clear();
  p.NowPlayingTitle.clear();
  p.RemainText.clear();
  f.screen.Picture_MainVideo.SetVisible(false);
  if (f.screen.Form_Video && f.screen.Form_Video->Loaded()) f.screen.Form_Video->Unload();
  DrawPlaylist(s, f.screen);
  RedrawJukebox(s, f.screen);
}

void Timer1_Timer(Form_Main& f) {
  {
    InputBusyGuard guard(f.state.InputBusy);
    if (!guard) return;
    const bool playing = f.state.playback.IsPlaying;
    {
      // What the tick draws is shown by its own refresh, with no paint left to come.
      const HeldUpdates held(f.screen.Picture_Main);
      {
        const ScopedLogBatch batch;  // the tick's few lines in one opening of the log
        TickIdleCounters(f);
        if (playing) ShowRemainTime(f);
      }
      // The information lines and the remaining time (a redraw called meanwhile has shown the
      // whole screen already), before the end tests, which show what they draw themselves.
      RefreshTick(f.state, f.screen);
    }
    if (playing) EndTests(f);
  }
  CreditPendingCoins(f);  // coins inserted during the slide, the blink or the LED handshake
}

}  // namespace melodeck
