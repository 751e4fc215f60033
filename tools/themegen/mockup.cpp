// A mock-up of the jukebox screen, composed from the skins just written the way the
// jukebox composes it: the zone list painted twice (normal and highlighted twin), the cursor
// cell copied from the twin, the queue markers, then the three blocks with their texts.

#include "tools/common/cover_art.h"
#include "tools/themegen/art.h"
#include "tools/themegen/themegen.h"

#include <QDir>
#include <QImageWriter>

#include <cmath>
#include <cstdio>

namespace melodeck::themegen {
namespace {

// Rounds to the nearest whole number, with halves going to the even neighbour under the default
// rounding mode: 161.5 gives 162, but 160.5 gives 160.
int Even(double v) { return int(std::nearbyint(v)); }

// One line of text in a box, centred or aligned, cut with "..." when too wide.
void Text(QPainter& p, const Layout& l, QString t, int x, int y, int w, int h, const TextStyle& s,
          int size, const char* align = "center") {
  // The size is passed apart from the style, so only the colour of s is used here.
  const QFont f = ThemeFont(l, size);
  const QFontMetrics fm(f);
  const QString whole = t;
  int tw = fm.horizontalAdvance(t);
  // Each turn measures the shortened text together with its dots, so the final line fits the box.
  // Text that fits at once skips the loop and gets no dots. In a box narrower than the dots, the
  // text shrinks to nothing and the dots alone are drawn.
  while (tw > w && !t.isEmpty()) {
    t.chop(1);
    tw = fm.horizontalAdvance(t + QStringLiteral("..."));
  }
  if (t != whole) t += QStringLiteral("...");
  tw = fm.horizontalAdvance(t);
  const double tx = qstrcmp(align, "left") == 0 ? x : qstrcmp(align, "right") == 0 ? x + w - tw : x + w / 2.0 - tw / 2.0;
  // The line is centred by the font's full height, not by its visible letters, so texts of one
  // size in one box share a baseline. drawText takes the baseline, hence the added ascent below.
  const double ty = y + h / 2.0 - fm.height() / 2.0;
  p.setFont(f);
  p.setPen(s.color);
  p.drawText(QPointF(Even(tx), Even(ty) + fm.ascent()), t);
}
void Text(QPainter& p, const Layout& l, const QString& t, const Box& b, const TextStyle& s, const char* align = "center") {
  Text(p, l, t, b.x, b.y, b.w, b.h, s, s.size, align);
}

// Copies one box of a full skin sheet without scaling. Skin and layout share coordinates, so the
// same box that places an element also finds its pixels in the sheet.
void Blit(QPainter& p, const QImage& src, const Box& from, const QPoint& to) {
  p.drawImage(QRect(to, QSize(from.w, from.h)), src, from.rect());
}

struct Entry {
  // The defaults let the sample lists below give only the leading values. Type is read as Latin-1,
  // name and subfolder as UTF-8.
  Entry(const char* t, const char* n, QImage c = {}, int subs = 0, const char* sub = "", bool v = false)
      : type(QString::fromLatin1(t)), name(QString::fromUtf8(n)), cover(std::move(c)), subfolders(subs),
        subfolder(QString::fromUtf8(sub)), video(v) {}
  QString type;  // "dir", "file" or "playlist"
  QString name;
  QImage cover;
  int subfolders;
  QString subfolder;  // the only subfolder's name, when there is one
  bool video;
};

// Turns a file name into display text. Every dash gets blanks around it first, then double blanks
// are halved, so "A-B" and "A - B" both end as "A - B".
QString Clean(QString s) {
  s.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QStringLiteral("-"), QStringLiteral(" - "));
  s.replace(QStringLiteral("  "), QStringLiteral(" "));
  for (const char* ext : {".avi", ".mpg", ".mp4", ".mp3", ".flac", ".wma", ".wav", ".mdkls"}) s.remove(QLatin1String(ext));
  return s;
}

// Splits "artist - title" once.
bool SplitDash(QString& title, QString& artist) {
  // Only the first dash splits; later ones stay in the title for a second call. Without a dash
  // both strings are left as they were, which the callers rely on when they call it twice.
  const int dash = title.indexOf(QLatin1Char('-'));
  if (dash < 0) return false;
  artist = title.left(dash).trimmed();
  title = title.mid(dash + 1).trimmed();
  return true;
}

// Paints one entry at the same place on both sheets, so that a cell cut from the twin fits exactly
// over the normal one.
void PaintCell(QPainter& normal, QPainter& twin, const Layout& l, const Cell& c, const Entry& e,
               const QImage& numSheet, const QImage& numSheetHi, const QImage& videoSheet) {
  QString title = Clean(e.name), artist;
  int number = 0;
  // The split comes first in the condition because it must happen for every type; only the track
  // number is limited to files. "03 - The Copper Tones - Harbour Lights" gives number 3 here and
  // clears the artist, and the second split then finds "The Copper Tones". A name with a single
  // dash passes the second split unchanged.
  if (SplitDash(title, artist) && e.type == QLatin1String("file")) {
    bool isNumber = false;
    const int n = artist.toInt(&isNumber);
    if (isNumber) { number = n; artist.clear(); }
  }
  SplitDash(title, artist);
  title = title.toUpper();
  artist = artist.toUpper();

  // The video sheet goes down before cover and texts, which would otherwise be painted over.
  if (e.video) {
    Blit(normal, videoSheet, c.hilight, QPoint(c.hilight.x, c.hilight.y));
    Blit(twin, videoSheet, c.hilight, QPoint(c.hilight.x, c.hilight.y));
  }
  bool mark = false;
  if (!e.cover.isNull()) {
    mark = true;
    for (QPainter* p : {&normal, &twin}) p->drawImage(c.cover.rect(), e.cover);
  }
  // A cover takes precedence over a number, as both use the same corner: "05 - Tin Roof Rain.mp3"
  // has a cover, so its 5 is not shown.
  if (e.type != QLatin1String("dir") && number > 0 && !mark) {
    mark = true;
    Blit(normal, numSheet, c.hilight, QPoint(c.hilight.x, c.hilight.y));
    Blit(twin, numSheetHi, c.hilight, QPoint(c.hilight.x, c.hilight.y));
    Text(normal, l, QString::number(number), c.number, l.number);
    Text(twin, l, QString::number(number), c.number, l.numberHi);
  }
  // The page letter follows from the cell's position: x 24 lies left of the right page at 720 and
  // gives A, x 744 gives B. The tenth cell's label becomes A0 or B0.
  const QString label = QString(c.libele).replace(QStringLiteral("[AP]"), c.hilight.x < l.pageRight.x ? QStringLiteral("A") : QStringLiteral("B"));
  Text(normal, l, label, c.label, l.label);
  Text(twin, l, label, c.label, l.labelHi);

  // Without a cover or number the text also takes over that space. In the left column it then
  // starts at 120 instead of 204 and is 508 wide instead of 424, with the same right edge.
  const int tx = mark ? c.title.x : c.cover.x;
  const int tw = mark ? c.title.w : c.title.x + c.title.w - c.cover.x;
  if (e.type == QLatin1String("dir") && artist.isEmpty()) {
    if (e.subfolders == 1) {
      // The folder's name is removed from its only subfolder's, leaving the album: "AURORA LANES -
      // NIGHT DRIVE" becomes "- NIGHT DRIVE", then "NIGHT DRIVE". The title is already in
      // capitals, so the subfolder must be too for the match to work.
      artist = e.subfolder.toUpper().remove(title).trimmed();
      if (artist.startsWith(QLatin1Char('-'))) artist = artist.mid(1).trimmed();
    } else if (e.subfolders > 1) {
      artist = QStringLiteral("%1 ALBUMS").arg(e.subfolders);
    }
  }
  // Both passes measure with the normal title size, so the twin picks the same layout and breaks
  // lines at the same word.
  const QFontMetrics fm(ThemeFont(l, l.title.size));
  for (int pass = 0; pass < 2; ++pass) {
    QPainter& p = pass == 0 ? normal : twin;
    const TextStyle& ts = pass == 0 ? l.title : l.titleHi;
    const TextStyle& as = pass == 0 ? l.artist : l.artistHi;
    if (artist.isEmpty()) {
      Text(p, l, title, tx, c.title.y, tw, c.title.h, ts, ts.size);
    } else if (fm.horizontalAdvance(title) <= c.title.w) {
      // Two lines sit half a step above and below the title box's middle: size 21 gives a step of
      // 26, so the title moves up 13 and the artist down 13.
      const int lh = ts.size + 5;
      const int y = Even(c.title.y - lh / 2.0);
      Text(p, l, title, tx, y, tw, c.title.h, ts, ts.size);
      Text(p, l, artist, tx, y + lh, tw, c.title.h, as, as.size);
    } else {
      QString first = title;
      while (fm.horizontalAdvance(first) > c.title.w && !first.isEmpty()) first.chop(1);
      // Goes back to the last blank so that a word is not split; a single word wider than the box
      // is cut where it stops fitting. The rest goes on the second line, where Text shortens it if
      // it is still too wide.
      const int blank = first.lastIndexOf(QLatin1Char(' '));
      if (blank >= 0) first = first.left(blank + 1).trimmed();
      const QString rest = title.mid(first.size()).trimmed();
      // Three lines need a tighter step, 23 for size 21, with the middle line on the title box
      // itself.
      const int lh = ts.size + 2;
      Text(p, l, first, tx, c.title.y - lh, tw, c.title.h, ts, ts.size);
      Text(p, l, rest, tx, c.title.y, tw, c.title.h, ts, ts.size);
      Text(p, l, artist, tx, c.title.y + lh, tw, c.title.h, as, as.size);
    }
  }
}

// Title and artist of a queue row, as the playlist shows them.
void RowTexts(const QString& name, QString& title, QString& artist) {
  title = Clean(name);
  artist.clear();
  if (SplitDash(title, artist)) {
    bool isNumber = false;
    const int n = artist.toInt(&isNumber);
    // Only 1 to 999 counts as a track number and is dropped; "1999 - Song" keeps 1999 as its
    // artist.
    if (isNumber && n > 0 && n < 1000) artist.clear();
  }
  SplitDash(title, artist);
  title = title.toUpper();
  artist = artist.toUpper();
}

}  // namespace

// Converting to RGB888 drops the alpha channel. PNG is lossless, so quality 0 costs no detail: it
// asks Qt for the strongest compression.
bool SavePngFile(const QImage& img, const QString& path) {
  QImageWriter png(path, "png");
  png.setQuality(0);
  if (png.write(img.convertToFormat(QImage::Format_RGB888))) return true;
  std::fprintf(stderr, "themegen: cannot write %s\n", qPrintable(path));
  return false;
}

// The on-screen keyboard as the jukebox shows it: centred on black, one key highlighted,
// the title, the typed text with its cursor and the confirm caption.
bool WriteKeyboardMockup(const Layout& l, const QString& dir, const QString& path) {
  // Both pictures are read back from the theme folder, so WriteKeyboard must have run before.
  const QImage board(QDir(dir).filePath(QStringLiteral("keyboard.png")));
  const QImage hilight(QDir(dir).filePath(QStringLiteral("keyboard_hilight.png")));
  if (board.isNull() || hilight.isNull()) return false;
  QImage screen = NewImage(l.design, false);
  QPainter p(&screen);
  StartPainter(p);
  // With the layout's 1280 x 620 board on a 1920 x 1080 screen the offset is 320, 230. Key and
  // text boxes are relative to the board, so each needs this offset added.
  const QPoint o((l.design.width() - board.width()) / 2, (l.design.height() - board.height()) / 2);
  p.drawImage(o, board);
  const Key& selected = l.keys[2][5];  // "P"
  Blit(p, hilight, selected.box, o + QPoint(selected.box.x, selected.box.y));
  Text(p, l, QStringLiteral("SAVE PLAYLIST AS..."), l.kbTitle.moved(o.x(), o.y()), l.kbTitleStyle, "left");
  Text(p, l, QStringLiteral("FRIDAY PARTY_"), l.kbText.moved(o.x(), o.y()), l.kbTextStyle, "left");
  Text(p, l, QStringLiteral("SAVE"), l.kbBtn.moved(o.x(), o.y()), l.kbBtnStyle);
  p.end();
  return SavePngFile(screen, path);
}

bool WriteMockups(const Layout& l, const QString& dir, const QString& docs) {
  const QDir d(dir);
  // Loads a skin from the theme folder; a file that cannot be read gives a null image.
  auto skin = [&](const char* name) { return QImage(d.filePath(QString::fromLatin1(name))).convertToFormat(QImage::Format_ARGB32_Premultiplied); };
  const QImage zone = skin("zonelist.png"), zoneHi = skin("zonelist_hilight.png");
  if (zone.isNull()) {
    std::fprintf(stderr, "themegen: the skins must be written before the mock-up\n");
    return false;
  }
  auto cover = [](quint32 seed, const char* t, const char* s) {
    return melodeck::tools::PaintCoverArt(144, seed, QString::fromUtf8(t), QString::fromUtf8(s));
  };
  // Each list needs at least cellsPerColumn entries, because the paint loop indexes it by cell.
  // The samples cover the branches of PaintCell: one or several subfolders, none, with and without
  // a cover, videos and a playlist.
  std::vector<Entry> left = {
      {"dir", "Aurora Lanes", cover(11, "Night Drive", "Aurora Lanes"), 1, "Aurora Lanes - Night Drive"},
      {"dir", "The Copper Tones", cover(23, "Brass Tacks", "The Copper Tones"), 2},
      {"dir", "Velvet Static", cover(37, "Static Bloom", "Velvet Static"), 3},
      {"dir", "Midnight Harbour", QImage(), 1, "Midnight Harbour - Tides"},
      {"dir", "Solar Radio", cover(53, "Frequencies", "Solar Radio"), 1, "Solar Radio - Frequencies"},
      {"dir", "Videos", },
      {"file", "Ocean Loop.mp4", {}, 0, "", true},
      {"file", "Test Pattern.avi", {}, 0, "", true},
      {"playlist", "DEMO MIX.mdkls", },
      {"file", "Aurora Lanes - Neon Highway.mp3", cover(11, "Night Drive", "Aurora Lanes")},
  };
  // These try the numbered cases: the fourth wraps its title above an artist, while the ninth has
  // no artist and is cut on one line.
  std::vector<Entry> right = {
      {"file", "01 - Morning Brass.wav"},
      {"file", "02 - Copper Sunrise.mp3"},
      {"file", "03 - The Copper Tones - Harbour Lights.wma"},
      {"file", "04 - The Copper Tones - Slow Dance On The Pier At The End Of Summer.flac"},
      {"file", "05 - Tin Roof Rain.mp3", cover(23, "Brass Tacks", "The Copper Tones")},
      {"file", "06 - Brass Tacks (Reprise).mp3"},
      {"file", "07 - Lanterns.flac"},
      {"file", "08 - Evening Tide.mp3"},
      {"file", "09 - Northern Lights Are Calling Us Home Tonight And Every Night.mp3"},
      {"file", "10 - Goodnight Copper.wav"},
  };

  QImage cache = zone, twin = zoneHi;
  {
    // The painters live in their own scope so that they are finished before the two sheets are
    // drawn from.
    QPainter pn(&cache), pt(&twin);
    StartPainter(pn);
    StartPainter(pt);
    const QImage num = skin("zonelistWithNumTrack.png"), numHi = skin("zonelistWithNumTrack_hilight.png"),
                 video = skin("zonelist_video.png");
    for (int i = 0; i < l.cellsPerColumn; ++i) {
      PaintCell(pn, pt, l, l.left[i], left[i], num, numHi, video);
      PaintCell(pn, pt, l, l.right[i], right[i], num, numHi, video);
    }
  }

  QImage screen = NewImage(l.design, false);
  QPainter p(&screen);
  StartPainter(p);
  p.drawImage(0, 0, cache);
  const Cell& cursor = l.right[2];
  // The twin already holds the highlighted background and texts, so moving the cursor is a plain
  // copy of one cell.
  Blit(p, twin, cursor.hilight, QPoint(cursor.hilight.x, cursor.hilight.y));
  // These marks match the other blocks: right[1] is the title shown as playing, right[3] and
  // left[9] are the second and third queue entries. Change them together.
  const QImage playing = skin("zonelist_nowplaying.png"), next = skin("zonelist_comingnext.png");
  Blit(p, playing, l.right[1].hilight, QPoint(l.right[1].hilight.x, l.right[1].hilight.y));
  for (const Cell* c : {&l.right[3], &l.left[9]}) Blit(p, next, c->hilight, QPoint(c->hilight.x, c->hilight.y));

  // Main block: now playing, three credits, buttons by their enabled state.
  const QPoint mo = l.mainH;
  const QImage mainPlain = skin("main.png"), mainOn = skin("main_active_selected.png"), mainOff = skin("main_active_unselected.png");
  p.drawImage(mo, mainPlain);
  // In the order of mainButtons: only play is off, as a track is already playing.
  const bool enabled[5] = {true, true, false, true, true};
  for (int i = 0; i < 5; ++i) Blit(p, enabled[i] ? mainOn : mainOff, l.mainButtons[i], mo + QPoint(l.mainButtons[i].x, l.mainButtons[i].y));
  Text(p, l, QStringLiteral("NOW PLAYING"), l.line1.moved(mo.x(), mo.y()), l.line1Style);
  Text(p, l, QStringLiteral("COPPER SUNRISE"), l.line2.moved(mo.x(), mo.y()), l.line2Style);
  Text(p, l, QStringLiteral("3"), l.credits.moved(mo.x(), mo.y()), l.creditsStyle);
  Text(p, l, QStringLiteral("02:41"), l.remain.moved(mo.x(), mo.y()), l.remainStyle);

  // Playlist block: three queued tracks, the first highlighted (keys mode shows the queue
  // from the highlighted entry down).
  const QPoint po = l.playlistH;
  const QImage plPlain = skin("playlist.png"), plOn = skin("playlist_active_selected.png"),
               bar = skin("playlist_playlisthilight.png");
  p.drawImage(po, plPlain);
  for (int i = 0; i < 5; ++i)  // with three entries every playlist button is enabled
    Blit(p, plOn, l.playlistButtons[i], po + QPoint(l.playlistButtons[i].x, l.playlistButtons[i].y));
  const QStringList queue = {QStringLiteral("02 - Copper Sunrise.mp3"),
                             QStringLiteral("04 - The Copper Tones - Slow Dance On The Pier At The End Of Summer.flac"),
                             QStringLiteral("Aurora Lanes - Neon Highway.mp3")};
  // Row size comes from the highlight bar's picture, and h is half a row, one line of text each.
  const int rowW = bar.width(), rowH = bar.height(), h = Even(rowH / 2.0);
  for (int k = 0; k < int(queue.size()); ++k) {
    const QPoint at = po + QPoint(l.queue.x, l.queue.y + k * rowH);
    // Every row takes its background from the first queue row of the plain skin, so the rows look
    // alike whatever their position.
    p.drawImage(QRect(at, QSize(rowW, rowH)), plPlain, QRect(l.queue.x, l.queue.y, rowW, rowH));
    const bool hi = k == 0;
    if (hi) p.drawImage(at, bar);
    QString title, artist;
    RowTexts(queue[k], title, artist);
    const int d = hi ? l.decalHi : l.decal;
    const TextStyle& s = hi ? l.rowHi : l.row;
    Text(p, l, title, at.x() + 5, at.y() + d + 1, rowW - 5, h, s, s.size, "left");
    Text(p, l, artist, at.x() + 5, Even(at.y() + rowH / 2.0 + d - 1), rowW - 5, h, s, s.size, "left");
  }

  // Command block: the first group of the menu.
  const QPoint co = l.commandH;
  p.drawImage(co, skin("command.png"));
  const QImage lb = skin("command_listbox.png"), btn = skin("command_btn.png");
  struct Row { const char* label; const char* choice; };
  const Row rows[6] = {{"ORDER", "ALPHA"}, {"BIG TITLE", "NO"}, {"COVER", "YES"}, {"TRACKNUM", "YES"}, {"CONFIG", nullptr}, {"QUIT", nullptr}};
  // The whole list is painted first and then cut to the window. A null choice marks a plain button
  // row, which has one caption instead of label and value.
  QImage list = NewImage(QSize(lb.width(), 6 * lb.height()), false);
  {
    QPainter lp(&list);
    StartPainter(lp);
    for (int i = 0; i < 6; ++i) {
      const int y = i * lb.height();
      lp.drawImage(0, y, rows[i].choice ? lb : btn, 0, 0, lb.width(), lb.height());
      if (rows[i].choice) {
        Text(lp, l, QString::fromLatin1(rows[i].label), l.cmdLabel.moved(0, y), l.cmdLabelStyle, "right");
        Text(lp, l, QString::fromLatin1(rows[i].choice), l.cmdChoice.moved(0, y), l.cmdChoiceStyle);
      } else {
        Text(lp, l, QString::fromLatin1(rows[i].label), l.cmdBtn.moved(0, y), l.cmdBtnStyle);
      }
    }
  }
  // The window is at most 346 high, the block less 7 at top and bottom; six rows of 40 need 240,
  // so all of them show.
  const int windowH = std::min(l.block.height() - 14, list.height());
  // The source also starts 7 in, so texts keep their horizontal place relative to the block while
  // its frame stays uncovered.
  p.drawImage(co + QPoint(7, 7), list, QRect(7, 0, list.width() - 14, windowH));
  p.end();

  bool ok = SavePngFile(screen, QDir(docs).filePath(QStringLiteral("default-theme-mockup.png")));
  // The &= form still writes the keyboard picture when the first save failed, and keeps the
  // failure in the result.
  ok &= WriteKeyboardMockup(l, dir, QDir(docs).filePath(QStringLiteral("default-theme-keyboard.png")));
  // preview.jpg: the settings window stretches it into a 258 x 165 box, so the screen is
  // letter-boxed into twice that size to keep its proportions there.
  QImage preview(516, 330, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the bars above and below need this fill.
  preview.fill(Qt::black);
  {
    QPainter pp(&preview);
    pp.setRenderHint(QPainter::SmoothPixmapTransform);
    // 1920 x 1080 scaled to a width of 516 is 290 high, which leaves bars of 20 at top and bottom.
    const QImage scaled = screen.scaledToWidth(516, Qt::SmoothTransformation);
    pp.drawImage(0, (330 - scaled.height()) / 2, scaled);
  }
  QImageWriter jpg(d.filePath(QStringLiteral("preview.jpg")), "jpeg");
  jpg.setQuality(88);
  if (!jpg.write(preview)) {
    std::fprintf(stderr, "themegen: cannot write preview.jpg\n");
    ok = false;
  }
  return ok;
}

}  // namespace melodeck::themegen
