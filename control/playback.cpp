/*
 * Moves the jukebox from one playing source to the next and keeps the shared PlaybackState in step
 * with the media engine. StartEntry picks a queue entry and gives its path to BassPlayFile, which
 * tears down the old source before it takes the video or the audio branch. IsPlaying turns true
 * only as the last step of a branch, and a failed start goes through BassStopFile.
 */
#include "control/playback.h"

#include "control/form_main.h"
#include "control/led_controller.h"
#include "model/media_kind.h"
#include "platform/log/log.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/wait.h"
#include "render/painters.h"

namespace melodeck {

namespace {

void ProcessEvents(int times) {
  for (int i = 0; i < times; ++i) ProcessEventsOnce();
}

void StopVideo(VideoGraph& v) {
  if (!v.VideoControl) return;
  v.VideoControl->Stop();
  if (v.VideoPosition) v.VideoPosition->SetCurrentPosition(0);
  // StartVideo puts the same graph in all three fields, so all three must be emptied to let go of
  // it.
  v = {};
}

bool StartVideo(Form_Main& f, const QString& FileName) {
  PlaybackState& p = f.state.playback;
  const std::shared_ptr<MediaGraph> graph = f.media.CreateGraph();
  p.Video.VideoControl = graph;
  if (!graph || !graph->RenderFile(FileName)) {
    // With Video emptied, the BassStopFile that follows the failure also clears RemainText.
    p.Video = {};
    return false;
  }
  p.Video.VideoWindow = graph;
  DrawMiniVideo(f.state, f.screen);  // placed before anything shows
  p.Video.VideoPosition = graph;
  graph->SetCurrentPosition(0);
  graph->Run();
  LedVideoMode(f);
  p.IsPlaying = true;
  return true;
}

bool StartAudio(Form_Main& f, const QString& FileName) {
  PlaybackState& p = f.state.playback;
  f.screen.Picture_MainVideo.SetVisible(false);
  p.BassChannel = f.media.StreamCreateFile(0, FileName, 0, 0, BASS_SAMPLE_LOOP);
  if (p.BassChannel == 0) return false;
  ProcessEvents(3);
  LedAudioMode(f);
  f.media.ChannelPlay(p.BassChannel, 0);
  // The length as far as it is known: a long MP3 is still being counted in the background,
  // and the timer reads it again until it is exact.
  bool exact = false;
  const QWORD length = f.media.ChannelGetLengthNow(p.BassChannel, &exact);
  // A failed read gives length 0, not exact, so ShowRemainTime asks again.
  p.TrackLengthBytes = length == BASS_ERROR_QWORD ? 0 : std::int64_t(length);
  p.TrackLengthExact = exact && length != BASS_ERROR_QWORD;
  const QWORD pos = f.media.ChannelGetPosition(p.BassChannel, BASS_POS_BYTE);
  p.TrackPosBytes = pos == BASS_ERROR_QWORD ? 0 : std::int64_t(pos);
  p.TrackPosSeconds = BassBytesToSeconds(f, p.BassChannel, p.TrackPosBytes);
  p.TrackLength = BassBytesToSeconds(f, p.BassChannel, p.TrackLengthBytes);
  // AudioAtEnd compares later wrap counts with this one: from 0, a count of 1 means the looping
  // track has ended.
  p.TrackWraps = std::max<std::int64_t>(0, f.media.ChannelWrapCount(p.BassChannel));
  if (f.leds.InUse && f.leds.strip) f.tmrSpectrum.start();
  p.IsPlaying = true;
  return true;
}

}  // namespace

bool BassPlayFile(Form_Main& f, const QString& FileName) {
  PlaybackState& p = f.state.playback;
  p.Charging = 0;
  // Never two sources at once: whatever played goes first, audio and video alike.
  p.IsPlaying = false;
  f.tmrSpectrum.stop();
  StopVideo(p.Video);
  f.media.StreamFree(p.BassChannel);
  // A video start sets no channel, so a freed handle left here would reach the next ChannelStop.
  p.BassChannel = 0;

  if (IsVideoFile(FileName) ? StartVideo(f, FileName) : StartAudio(f, FileName)) return true;
  LogLine(QStringLiteral(" : Lecture impossible : ") + FileName);
  // As an audio start hides it: the big view of an earlier video has nothing left to show
  // and would stay over the screen, black.
  f.screen.Picture_MainVideo.SetVisible(false);
  f.state.sounds.SoundNoCredit.Play();
  BassStopFile(f);
  return false;
}

void BassStopFile(Form_Main& f) {
  PlaybackState& p = f.state.playback;
  p.IsPlaying = false;
  f.tmrSpectrum.stop();
  // Read before StopVideo, which empties the field.
  const bool video = p.Video.VideoControl != nullptr;
  StopVideo(p.Video);
  f.media.ChannelStop(p.BassChannel);
  if (!video) p.RemainText.clear();
}

bool StartEntry(Form_Main& f, int k) {
  PlayQueue& q = f.state.queue;
  PlaybackState& p = f.state.playback;
  // Entries count from 1; a refused k leaves the current track playing.
  if (k < 1 || k > q.PlaylistCount) return false;
  // Stays k even when the start fails, so NextEntry goes on with k + 1.
  q.PlaylistPlaying = k;
  p.Charging = 0;
  BassStopFile(f);
  if (!BassPlayFile(f, q.PlaylistPath[size_t(k)])) {
    p.NowPlayingPath.clear();
    p.NowPlayingTitle.clear();
    return false;
  }
  p.NowPlayingPath = q.PlaylistPath[size_t(k)];
  p.NowPlayingTitle = q.PlaylistTitle[size_t(k)];
  q.PlaylistPlayed[size_t(k)] = SaturatingIncrement(q.PlaylistPlayed[size_t(k)]);
  return true;
}

double BassBytesToSeconds(Form_Main& f, DWORD handle, std::int64_t pos) {
  // A negative position counts as 0; cast to unsigned, -1 would become 18446744073709551615.
  return f.media.ChannelBytes2Seconds(handle, QWORD(std::max<std::int64_t>(0, pos)));
}

BOOL BassSetPosition(Form_Main& f, DWORD handle, std::int64_t pos, DWORD mode) {
  return f.media.ChannelSetPosition(handle, QWORD(std::max<std::int64_t>(0, pos)), mode);
}

}  // namespace melodeck
