// The main zone's buttons: preview, stop, play, pause and next.
#include "control/actions.h"

#include "control/action_steps.h"
#include "control/form_main.h"
#include "control/playback.h"
#include "platform/log/log.h"
#include "platform/media/media_engine.h"

namespace melodeck {

namespace {

// Starts the entry `step` places from the one playing, wrapping round the queue. A start
// costs a credit in coin mode when the entry has been started as often as it was paid for.
void StartNeighbour(Form_Main& f, int step) {
  JukeboxState& s = f.state;
  PlayQueue& q = s.queue;
  const int count = q.PlaylistCount;
  if (count < 1) return;
  int p = q.PlaylistPlaying + step;
  if (p < 1)
    p = count;
  else if (p > count)
    p = step > 0 ? 1 : count;
  const bool needsCredit = CoinHandling(f) && q.PlaylistPlayed[size_t(p)] >= q.PlaylistPaid[size_t(p)];
  if (needsCredit && q.Credits <= 0) {
    ShowNoCredit(f);  // what plays goes on
    return;
  }
  if (needsCredit) {
    q.TakeCredit();
    q.PlaylistPaid[size_t(p)] = SaturatingIncrement(q.PlaylistPaid[size_t(p)]);
  }
  StartEntry(f, p);  // stops what plays first
  if (s.zone.CurrentZone != QLatin1String("playlist")) q.PlaylistSelected = p;
}

// Stop, play and pause act on what is loaded: the video's graph when one is set, else the
// audio stream; nothing is loaded once playback has been stopped for good (BassStopFile).
enum class Transport { Stop, Play, Pause };

void Drive(Form_Main& f, Transport t) {
  JukeboxState& s = f.state;
  PlaybackState& p = s.playback;
  if (!p.IsPlaying) return;
  if (const auto& control = p.Video.VideoControl) {
    if (t == Transport::Stop) {
      control->Stop();
      if (p.Video.VideoPosition) p.Video.VideoPosition->SetCurrentPosition(0);
    } else if (t == Transport::Play) {
      control->Run();
    } else {
      control->Pause();
    }
  } else if (p.BassChannel != 0) {
    if (t == Transport::Stop) {
      f.media.ChannelStop(p.BassChannel);
      f.media.ChannelSetPosition(p.BassChannel, 0, BASS_POS_BYTE);
    } else if (t == Transport::Play) {
      f.media.ChannelPlay(p.BassChannel, 0);
    } else {
      f.media.ChannelPause(p.BassChannel);
    }
  } else {
    return;
  }
  s.zone.CurrentButton = t == Transport::Play ? QStringLiteral("pause") : QStringLiteral("play");
}

}  // namespace

void ValiderMain(Form_Main& f) {
  LogLine(QStringLiteral(" : ValiderMain"));
  const QString button = f.state.zone.CurrentButton;
  if (button == QLatin1String("preview"))
    StartNeighbour(f, -1);
  else if (button == QLatin1String("next"))
    StartNeighbour(f, +1);
  else if (button == QLatin1String("stop"))
    Drive(f, Transport::Stop);
  else if (button == QLatin1String("play"))
    Drive(f, Transport::Play);
  else if (button == QLatin1String("pause"))
    Drive(f, Transport::Pause);
}

}  // namespace melodeck
