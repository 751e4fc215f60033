// The main block: its background, information lines, buttons, credits and remaining time.
#include <algorithm>
#include <cmath>

#include "platform/media/media_engine.h"
#include "render/composition_steps.h"
#include "render/draw_text.h"
#include "render/painters.h"
#include "render/screen_copy.h"
#include "render/zone_block.h"

namespace melodeck {

// The skin part is taken in unscaled skin pixels, while its target and the text box are scaled to
// the screen. The font size follows ScaleX alone. An empty text still restores the skin, which is
// what wipes the previous text.
void DrawMainBoxText(JukeboxState& s, JukeboxScreen& screen, const TextBoxStyle& style, const QString& text) {
  const ThemeModel& t = s.theme;
  const int bx = t.BlockMainX, by = t.BlockMainY;
  const PixelRect box = ToPixelRect(style.Box);
  screen.drawnBoxes.Draw(screen.Picture_Main,
                         {&s.skins.PngMain, box, PlaceInBlock(t, bx, by, box), text, true,
                          ToInt16((bx + box.x) * t.ScaleX), ToInt16((by + box.y) * t.ScaleY), ToInt16(box.w * t.ScaleX),
                          ToInt16(box.h * t.ScaleY), style.Normal.Font, ToInt16(style.Normal.FontSize * t.ScaleX),
                          style.Normal.FontColor, QStringLiteral("center"), QStringLiteral("center")});
}

// A video position wins over the audio channel. For audio, the position read is also stored in
// `p`, so calling this changes the playback state. The result may be negative or NaN; RemainTextOf
// copes with both.
double RemainingSeconds(PlaybackState& p, MediaEngine* media) {
  if (const std::shared_ptr<IMediaPosition>& video = p.Video.VideoPosition)
    return video->Duration() - video->CurrentPosition();
  if (media) {
    const QWORD position = media->ChannelGetPosition(p.BassChannel, BASS_POS_BYTE);
    // On a failed read the last stored position stays in use, as it does when there is no media
    // engine.
    if (position != BASS_ERROR_QWORD) {
      p.TrackPosBytes = std::int64_t(position);
      p.TrackPosSeconds = media->ChannelBytes2Seconds(p.BassChannel, position);
    }
  }
  return p.TrackLength - p.TrackPosSeconds;
}

QString RemainTextOf(double remaining) {
  // NaN has to leave here: clamp would let it through, and converting it to an integer is
  // undefined.
  if (std::isnan(remaining)) return {};
  // Whole seconds first, so that the split never shows 60 seconds; past the end is 0.
  const double whole = std::clamp(std::floor(remaining), 0.0, 1e12);
  // The upper bound of the clamp keeps this conversion in range, even for an infinite time.
  const long long r = static_cast<long long>(whole);
  // Two digits are a minimum, and minutes never turn into hours: 125.9 gives "02:05", 6000 gives
  // "100:00", and -3 gives "00:00".
  return QStringLiteral("%1:%2").arg(r / 60, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0'));
}

// With 59.6 seconds left, a video shows "01:00" and an audio track "00:59", as RemainTextOf rounds
// down.
QString PlayingRemainText(PlaybackState& p, MediaEngine* media) {
  const double left = RemainingSeconds(p, media);
  // A video's time keeps its fraction until it is shown: its nearest whole second.
  return RemainTextOf(p.Video.VideoPosition ? std::nearbyint(left) : left);
}

// The background goes first because the other steps draw over it. Besides drawing, this may
// advance the message state and updates RemainText and the track position.
void DrawMainZone(JukeboxState& s, JukeboxScreen& screen) {
  const Configuration& c = s.config;
  if (c.ShowMainZone != QLatin1String("true")) return;
  const ThemeModel& t = s.theme;
  ThemeSkins& k = s.skins;
  const ZoneSkins skins{k.PngMain, k.PngMainActiveSelected, k.PngMainActiveSelectedHilight, k.PngMainActiveUnselected,
                        k.PngMainActiveUnselectedHilight};
  PictureBox& main = screen.Picture_Main;
  DrawZoneBackground(main, t, skins, t.BlockMainX, t.BlockMainY, s.zone.CurrentZone == QLatin1String("main"));
  // The information lines twice: the first call may move the message on, the second draws
  // it over the buttons and boxes.
  BlockMainRedrawInfos(s, screen);
  if (c.ActiveMainZone == QLatin1String("true")) {
    const int count = s.queue.PlaylistCount;
    const bool playing = !s.playback.NowPlayingPath.isEmpty();
    // With one entry queued and nothing playing, only play's flag is true; once a track plays,
    // stop and pause take over, and preview and next need a second entry.
    DrawZoneButtons(main, t, skins, t.BlockMainX, t.BlockMainY, s.zone.CurrentButton,
                    {{QLatin1String("preview"), t.BlockMainBtnPreview, count > 1},
                     {QLatin1String("stop"), t.BlockMainBtnStop, playing},
                     {QLatin1String("play"), t.BlockMainBtnPlay, !playing && count > 0},
                     {QLatin1String("pause"), t.BlockMainBtnPause, playing},
                     {QLatin1String("next"), t.BlockMainBtnNext, count > 1}});
  }
  if (s.config.ManageCoin == QLatin1String("true"))
    DrawMainBoxText(s, screen, t.BlockMainInsertCoin, QString::number(s.queue.Credits));
  PlaybackState& p = s.playback;
  // Cleared when nothing plays, so the box drawn next loses the old time.
  p.RemainText = p.IsPlaying ? PlayingRemainText(p, screen.media) : QString();
  DrawMainBoxText(s, screen, t.BlockMainRemain, p.RemainText);
  BlockMainRedrawInfos(s, screen);
}

}  // namespace melodeck
