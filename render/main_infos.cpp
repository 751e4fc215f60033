// BlockMainRedrawInfos: the main zone's two message lines and the machine that moves them on.
#include "render/painters.h"

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "render/painter_support.h"
#include "render/placement.h"
#include "render/title_rules.h"

namespace melodeck {
namespace {

// What a state word shows, when it leaves, and for which word.
struct MainInfos {
  QString line1;  // as stored, drawn upper-cased; a null text leaves line 1 blank
  QString line2;
  bool leaves = false;
  QString next;
};

// Return rules after a state: A after a button hint, B after a message, C after the last
// track's "now playing".
QString RuleA(const JukeboxState& s) {
  if (s.queue.PlaylistCount > 0) return QStringLiteral("nowplaying");
  if (s.queue.Credits > 0) return QStringLiteral("selecttrack");
  return QStringLiteral("insertcoin");
}
bool NoCreditLeft(const JukeboxState& s) { return s.config.ManageCoin == u"true" && s.queue.Credits == 0; }
QString RuleB(const JukeboxState& s) {
  if (NoCreditLeft(s)) return QStringLiteral("insertcoin");
  return s.queue.PlaylistCount > 0 ? QStringLiteral("nowplaying") : QStringLiteral("selecttrack");
}
QString RuleC(const JukeboxState& s) {
  return NoCreditLeft(s) ? QStringLiteral("insertcoin") : QStringLiteral("selecttrack");
}

// The cleaned title of queue entry i; "" outside the queue's array.
QString QueueEntryTitle(const JukeboxState& s, int i) {
  if (i < 0 || i > kPlaylistMax) return QString();
  return MainZoneTitle(s.queue.PlaylistTitle[size_t(i)]);
}

// The lines and the leaving test of a state word; false for a word that draws nothing.
bool Lookup(const JukeboxState& s, const QString& word, MainInfos* out) {
  struct Hint {
    const char* word;
    const char* text;
  };
  static constexpr Hint kHints[] = {
      {"btnpreview", "play preview track"}, {"btnstop", "stop track"},        {"btnplay", "play track"},
      {"btnpause", "pause track"},          {"btnnext", "play next track"},   {"btndown", "move track before"},
      {"btnup", "move track after"},        {"btnremove", "remove track"},    {"btnload", "load a playlist"},
      {"btnsave", "save current playlist"},
  };
  const int ticks = s.zone.MainInfosTicks;
  const PlayQueue& q = s.queue;
  for (const Hint& h : kHints) {
    if (word == QLatin1String(h.word)) {
      *out = {QString(), QString::fromLatin1(h.text), ticks > 10, RuleA(s)};
      return true;
    }
  }
  if (word == u"insertcoin") {
    *out = {QStringLiteral("please"), QStringLiteral("insert coin"),
            ticks > 15 && (q.PlaylistCount > 0 || q.Credits > 0),
            q.PlaylistCount > 0 ? QStringLiteral("nowplaying") : QStringLiteral("selecttrack")};
  } else if (word == u"selecttrack") {
    *out = {QStringLiteral("please"), QStringLiteral("select a track"), false, QString()};
  } else if (word == u"currentpath") {
    *out = {QStringLiteral("now in..."), LastComponent(s.folders.CurrentPath), ticks > 15, RuleB(s)};
  } else if (word == u"charging") {
    *out = {QStringLiteral("charging"), QStringLiteral("please wait"), ticks > 5, QStringLiteral("nowplaying")};
  } else if (word == u"nowplaying") {
    *out = {QStringLiteral("now playing"), QueueEntryTitle(s, q.PlaylistPlaying), ticks > 30,
            q.PlaylistCount > q.PlaylistPlaying ? QStringLiteral("nextplaying") : RuleC(s)};
  } else if (word == u"nextplaying") {
    *out = {QStringLiteral("coming next"), QueueEntryTitle(s, q.PlaylistPlaying + 1), ticks > 10, RuleB(s)};
  } else if (word == u"addtoplaylist") {
    *out = {QStringLiteral("add to playlist"), QueueEntryTitle(s, q.PlaylistCount), ticks == 10, RuleB(s)};
  } else {
    return false;
  }
  return true;
}

// Restores a line's box from main.png and, with drawText, writes its text over it (an empty
// text is still written, and logged), on the jukebox surface.
void DrawLine(JukeboxState& s, JukeboxScreen& screen, const TextBoxStyle& line, const QString& text, bool drawText) {
  const ThemeModel& t = s.theme;
  const ButtonRect& r = line.Box;
  const int x = ToPixel((t.BlockMainX + r.X) * t.ScaleX);
  const int y = ToPixel((t.BlockMainY + r.Y) * t.ScaleY);
  const int w = ToPixel(r.W * t.ScaleX);
  const int h = ToPixel(r.H * t.ScaleY);
  screen.drawnBoxes.Draw(screen.Picture_Main,
                         {&s.skins.PngMain, {r.X, r.Y, r.W, r.H}, {x, y, w, h}, drawText ? text.toUpper() : QString(),
                          drawText, x, y, w, h, line.Normal.Font, ToPixel(line.Normal.FontSize * t.ScaleX),
                          line.Normal.FontColor, QStringLiteral("center"), QStringLiteral("center")});
}

}  // namespace

void BlockMainRedrawInfos(JukeboxState& s, JukeboxScreen& screen) {
  if (s.config.ShowMainZone != u"true") return;
  const ScopedLogBatch batch;  // this and the lines' texts, written in one go
  LogLine(QStringLiteral(" : BlockMainRedrawInfos"));
  ZoneState& z = s.zone;
  if (z.MainInfosState == u"insertcoin" && s.config.ManageCoin != u"true") {
    z.MainInfosState = QStringLiteral("selecttrack");  // drawn by the next call; ticks and blink stay
    return;
  }
  MainInfos m;
  if (!Lookup(s, z.MainInfosState, &m)) return;
  DrawLine(s, screen, s.theme.BlockMainInfosZoneLigne1, m.line1, !m.line1.isNull());
  DrawLine(s, screen, s.theme.BlockMainInfosZoneLigne2, m.line2, z.MainInfosBlink != 1);
  if (m.leaves) {
    z.MainInfosState = m.next;
    z.MainInfosTicks = 1;
  }
}

}  // namespace melodeck
