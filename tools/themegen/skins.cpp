// The 27 skins. Every zone-list sheet has the zone list's size and every block sheet the
// block's, with each element at the rectangle theme.ini gives it, because the jukebox cuts
// its sprites from the sheets at those very rectangles.

#include "tools/themegen/art.h"
#include "tools/themegen/palette.h"
#include "tools/themegen/themegen.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace melodeck::themegen {
namespace {

// Paints the jukebox's skin and keyboard images from one Layout and saves them as PNGs. WriteSkins
// runs the zone-list, block and overlay writers in turn, while WriteKeyboard stands apart and
// draws its two sheets itself. Each sheet goes through the same steps: a new image, a painter,
// background first, elements on top, painter ended, then Save. The small drawing helpers paint at
// rectangles taken from the Layout, so sheets that show the same element in different states line
// up. Results are gathered with &=, which evaluates its right side even after a failure, so one
// unwritable file is reported on stderr and the remaining sheets are still attempted.
bool Save(const QImage& img, const QString& dir, const char* name) {
  const QString path = QDir(dir).filePath(QString::fromLatin1(name));
  if (SavePng(img, path)) return true;
  std::fprintf(stderr, "themegen: cannot write %s\n", qPrintable(path));
  return false;
}

// The edge arithmetic in these functions relies on QRectF, whose right() is x + w and bottom() is
// y + h. A box at x 10 with width 20 has right() 30, where an integer QRect would answer 29 and
// shift everything measured from that side by a pixel.
QRectF F(const Box& b) { return QRectF(b.x, b.y, b.w, b.h); }

// ---------------------------------------------------------------- zone list

void ZoneListBase(QPainter& p, const Layout& l) {
  // The background has to be painted first because it fills the whole sheet and would cover
  // whatever was there already.
  DesignBackground(p, l.zoneList.rect(), l.design);

  // Name plate: a record and the name in gold lettering.
  const QRectF h = F(l.header);
  DrawIcon(p, Icon::Record, QRectF(26, 14, 48, 48), kGold);
  QFont f = ThemeFont(l, 25);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 7);
  QPainterPath name;
  // The lettering is filled as a path, with no pen, so that the gradient runs through the glyphs.
  // The gradient is in sheet coordinates and not relative to the text: it spans y 20 to 52 around
  // a baseline at 50, so moving the baseline means moving both ends of the gradient too.
  name.addText(QPointF(90, 50), f, QStringLiteral("MELODECK"));
  QLinearGradient gold(0, 20, 0, 52);
  gold.setColorAt(0, kGoldLight);
  gold.setColorAt(1, kGoldDeep);
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawPath(name);
  // The caption box starts 360 before the header's right edge and is 336 wide, so it ends 24 short
  // of that edge, the same margin the gold rule below keeps.
  DrawCaption(p, l, QRectF(h.right() - 360, 14, 336, 48), QStringLiteral("SELECT  \u2022  QUEUE  \u2022  PLAY"),
              13, kMuted, Qt::AlignRight | Qt::AlignVCenter, 3);
  QLinearGradient rule(24, 0, h.right() - 24, 0);
  rule.setColorAt(0, QColor(255, 196, 74, 0));
  rule.setColorAt(0.15, QColor(255, 196, 74, 150));
  rule.setColorAt(0.85, QColor(255, 196, 74, 150));
  rule.setColorAt(1, QColor(255, 196, 74, 0));
  p.fillRect(QRectF(24, h.bottom() - 5, h.width() - 48, 2), rule);

  // The spine between the two pages.
  const int spine = l.pageRight.x;
  QLinearGradient sg(0, l.pageLeft.y, 0, l.pageLeft.y + l.pageLeft.h);
  sg.setColorAt(0, QColor(255, 196, 74, 0));
  sg.setColorAt(0.5, QColor(255, 196, 74, 90));
  sg.setColorAt(1, QColor(255, 196, 74, 0));
  // The strip is two pixels wide and straddles the left edge of the right page, one pixel on each
  // side. It is placed from pageRight alone, so it marks the middle only while the two pages meet
  // at that x.
  p.fillRect(QRectF(spine - 1, l.pageLeft.y + 12, 2, l.pageLeft.h - 24), sg);

  // Footer band, where the touch buttons appear.
  const QRectF foot = F(l.footer);
  QLinearGradient fg(0, foot.top(), 0, foot.bottom());
  fg.setColorAt(0, QColor(0, 0, 0, 40));
  fg.setColorAt(1, QColor(0, 0, 0, 130));
  p.fillRect(foot, fg);
  p.fillRect(QRectF(24, foot.top(), foot.width() - 48, 1), QColor(255, 255, 255, 22));

  // Edge towards the right column.
  p.fillRect(QRectF(l.zoneList.w - 2, 0, 2, l.zoneList.h), QColor(0, 0, 0, 160));
}

// Clip outline for a cell. Its radius of 14 must match the one used to fill and stroke the cell,
// or the square-cornered label tab would show past the rounded corners or leave a gap inside them.
QPainterPath CellPath(const Cell& c) {
  QPainterPath path;
  path.addRoundedRect(F(c.hilight), 14, 14);
  return path;
}

void CellNormal(QPainter& p, const Cell& c) {
  const QRectF r = F(c.hilight);
  FillRounded(p, r, 14, kPanelTop, kPanelBottom);
  // The clip is set only for the parts drawn with square corners. It is lifted again before the
  // border is stroked, so the border lies over the tab's cut edge and is not itself trimmed by the
  // clip.
  p.save();
  p.setClipPath(CellPath(c));
  QLinearGradient tab(0, r.top(), 0, r.bottom());
  tab.setColorAt(0, QColor(44, 34, 16));
  tab.setColorAt(1, QColor(24, 18, 9));
  p.fillRect(F(c.label), tab);
  p.fillRect(QRectF(c.label.x + c.label.w - 2, r.top(), 2, r.height()), QColor(255, 196, 74, 110));
  p.fillRect(QRectF(r.left() + 14, r.top() + 1, r.width() - 28, 1), QColor(255, 255, 255, 24));
  p.restore();
  StrokeRounded(p, r, 14, kPanelBorder, 1.2);
}

void CellHilight(QPainter& p, const Cell& c) {
  const QRectF r = F(c.hilight);
  FillRounded(p, r, 14, kGoldLight, kGoldDeep);
  p.save();
  p.setClipPath(CellPath(c));
  QLinearGradient sheen(0, r.top(), 0, r.center().y());
  sheen.setColorAt(0, QColor(255, 255, 255, 90));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  // The sheen fades to nothing at the cell's centre line, exactly where this rectangle ends, so no
  // seam shows halfway down. It is painted before the tab, which then covers it and keeps the
  // label area dark.
  p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2), sheen);
  QLinearGradient tab(0, r.top(), 0, r.bottom());
  tab.setColorAt(0, QColor(36, 26, 8));
  tab.setColorAt(1, QColor(18, 13, 4));
  p.fillRect(F(c.label), tab);
  p.restore();
  InnerGlow(p, r, 14, QColor(255, 255, 255, 150), 5);
  StrokeRounded(p, r, 14, QColor(255, 236, 180), 1.5);
}

void NumberPlate(QPainter& p, const Cell& c, bool hilight) {
  const QRectF r = F(c.number);
  if (hilight) {
    FillRounded(p, r, 12, QColor(38, 27, 8), QColor(20, 14, 4));
    StrokeRounded(p, r, 12, QColor(120, 80, 10), 1.5);
  } else {
    FillRounded(p, r, 12, QColor(13, 18, 28), QColor(8, 11, 18));
    StrokeRounded(p, r, 12, QColor(255, 196, 74, 140), 1.5);
  }
  p.setPen(QPen(QColor(255, 196, 74, hilight ? 60 : 40), 1));
  p.setBrush(Qt::NoBrush);
  // Both radii come from the width, which keeps the ring a circle on a plate that is not square. A
  // plate 100 wide gets radius 40 and so needs a height of at least 80 to contain it, as nothing
  // here clips.
  p.drawEllipse(r.center(), r.width() * 0.4, r.width() * 0.4);
}

void Badge(QPainter& p, const Cell& c, const QColor& fill, const QColor& ring, Icon icon,
           const QColor& ink) {
  const QRectF b = F(c.badge);
  p.setPen(QPen(ring, 2));
  p.setBrush(fill);
  // The inset of 3 leaves room for the ring: its 2 wide pen is centred on the ellipse and reaches
  // 1 outwards, so it stays within the badge box. For a 40 by 40 box the circle is 34 across and
  // the icon 22.
  p.drawEllipse(b.adjusted(3, 3, -3, -3));
  DrawIcon(p, icon, b.adjusted(9, 9, -9, -9), ink);
}

// Marks a cell without filling it, so on a transparent sheet the cell beneath can still show
// through. The glow uses a copy of the colour at alpha 130, leaving the outline, ring and icon at
// the full strength of the colour passed in.
void Marker(QPainter& p, const Cell& c, const QColor& colour, qreal width, Icon icon) {
  const QRectF r = F(c.hilight);
  QColor glow = colour;
  glow.setAlpha(130);
  InnerGlow(p, r, 14, glow, 12);
  StrokeRounded(p, r, 14, colour, width);
  Badge(p, c, QColor(8, 12, 18, 235), colour, icon, colour);
}

void NavButton(QPainter& p, const Layout& l, const Box& b, Icon icon, const QString& caption,
               bool iconFirst) {
  const QRectF r = F(b);
  const qreal rad = r.height() / 2;
  FillRounded(p, r, rad, QColor(36, 46, 66, 245), QColor(20, 26, 38, 245));
  QColor glow = kGold;
  glow.setAlpha(80);
  InnerGlow(p, r, rad, glow, 6);
  StrokeRounded(p, r, rad, kGold, 2);
  // The icon is a square 20 smaller than the button's height and sits 14 from its end of the pill.
  // With a height of 60 the side is 40: icon first, it spans left + 14 to left + 54; icon last, it
  // spans right - 54 to right - 14.
  const QRectF iconBox = iconFirst ? QRectF(r.left() + 14, r.top() + 10, r.height() - 20, r.height() - 20)
                                   : QRectF(r.right() - r.height() + 6, r.top() + 10, r.height() - 20, r.height() - 20);
  DrawIcon(p, icon, iconBox, kGold);
  // The text area begins 2 past the icon box, whatever the height, and stops 18 before the
  // opposite end. The caption is therefore centred in the space the icon leaves and not in the
  // whole button.
  const QRectF text = iconFirst ? r.adjusted(r.height() - 4, 0, -18, 0) : r.adjusted(18, 0, -(r.height() - 4), 0);
  DrawCaption(p, l, text, caption, 17, kText, Qt::AlignCenter, 2);
}

bool WriteZoneList(const Layout& l, const QString& dir) {
  const QSize size(l.zoneList.w, l.zoneList.h);
  // These are pointers into the Layout, not copies, so the Layout must stay alive and unchanged
  // while the sheets are drawn. Both pages end up in one list, so each cell sheet covers left and
  // right alike.
  std::vector<const Cell*> cells;
  for (const Cell& c : l.left) cells.push_back(&c);
  for (const Cell& c : l.right) cells.push_back(&c);

  auto sheet = [&](bool alpha, auto&& draw) {
    QImage img = NewImage(size, alpha);
    QPainter p(&img);
    StartPainter(p);
    draw(p);
    // The painter must be ended before the image is handed back, because a QPainter may not still
    // be active on an image that is moved or saved.
    p.end();
    return img;
  };
  bool ok = true;
  // The first two sheets are opaque and repeat the full base under the cells, so a cell cut from
  // either one carries the same surroundings. The sheets after them have an alpha channel and hold
  // only what is laid over a cell or the footer.
  ok &= Save(sheet(false, [&](QPainter& p) {
               ZoneListBase(p, l);
               for (const Cell* c : cells) CellNormal(p, *c);
             }), dir, "zonelist.png");
  ok &= Save(sheet(false, [&](QPainter& p) {
               ZoneListBase(p, l);
               for (const Cell* c : cells) CellHilight(p, *c);
             }), dir, "zonelist_hilight.png");
  ok &= Save(sheet(true, [&](QPainter& p) { for (const Cell* c : cells) NumberPlate(p, *c, false); }),
             dir, "zonelistWithNumTrack.png");
  ok &= Save(sheet(true, [&](QPainter& p) { for (const Cell* c : cells) NumberPlate(p, *c, true); }),
             dir, "zonelistWithNumTrack_hilight.png");
  ok &= Save(sheet(true, [&](QPainter& p) { for (const Cell* c : cells) Marker(p, *c, kGreen, 3, Icon::Equalizer); }),
             dir, "zonelist_nowplaying.png");
  ok &= Save(sheet(true, [&](QPainter& p) { for (const Cell* c : cells) Marker(p, *c, kViolet, 2.5, Icon::Queue); }),
             dir, "zonelist_comingnext.png");
  // The film badge occupies the same box as the badges on the two marker sheets, so these badges
  // cannot be shown side by side in one cell.
  ok &= Save(sheet(true, [&](QPainter& p) {
               for (const Cell* c : cells) Badge(p, *c, QColor(10, 14, 22, 235), QColor(255, 255, 255, 120), Icon::Film, kText);
             }), dir, "zonelist_video.png");
  ok &= Save(sheet(true, [&](QPainter& p) {
               NavButton(p, l, l.navPrev, Icon::PagePrevious, QStringLiteral("PREVIOUS"), true);
               NavButton(p, l, l.navBack, Icon::Back, QStringLiteral("BACK"), true);
               NavButton(p, l, l.navNext, Icon::PageNext, QStringLiteral("NEXT"), false);
             }), dir, "zonelist_navigation.png");
  return ok;
}

// ---------------------------------------------------------------- blocks

enum class Look { Socket, Enabled, EnabledHilight, Disabled, DisabledHilight };

// Paints one button in one state. The icon is inset by 18 on each side, so an 80 by 80 button gets
// a 44 by 44 icon, and a button has to be larger than 36 in both directions to show one. The
// switch has no default, so a new Look needs its own case or its button stays unpainted.
void Button(QPainter& p, const Box& b, Icon icon, Look look) {
  const QRectF r = F(b);
  const qreal rad = 14;
  switch (look) {
    case Look::Socket:
      FillRounded(p, r, rad, QColor(12, 16, 24), QColor(10, 13, 20));
      StrokeRounded(p, r, rad, QColor(30, 38, 52), 1.2);
      DrawIcon(p, icon, r.adjusted(18, 18, -18, -18), QColor(40, 48, 64));
      break;
    case Look::Enabled:
      FillRounded(p, r, rad, QColor(44, 57, 82), QColor(25, 33, 50));
      // The light line is shortened by the corner radius at both ends, which keeps it on the
      // straight part of the top edge.
      p.fillRect(QRectF(r.left() + rad, r.top() + 1.5, r.width() - 2 * rad, 1), QColor(255, 255, 255, 40));
      StrokeRounded(p, r, rad, QColor(66, 84, 116), 1.5);
      DrawIcon(p, icon, r.adjusted(18, 18, -18, -18), kText);
      break;
    case Look::EnabledHilight:
      FillRounded(p, r, rad, kGoldLight, kGoldDeep);
      InnerGlow(p, r, rad, QColor(255, 255, 255, 170), 5);
      StrokeRounded(p, r, rad, QColor(255, 236, 180), 1.5);
      DrawIcon(p, icon, r.adjusted(18, 18, -18, -18), kInk);
      break;
    case Look::Disabled:
      FillRounded(p, r, rad, QColor(18, 23, 33), QColor(14, 18, 27));
      StrokeRounded(p, r, rad, QColor(30, 38, 52), 1.2);
      DrawIcon(p, icon, r.adjusted(18, 18, -18, -18), kDisabled);
      break;
    case Look::DisabledHilight:
      FillRounded(p, r, rad, QColor(24, 28, 36), QColor(16, 19, 26));
      StrokeRounded(p, r, rad, QColor(255, 196, 74, 210), 2);
      DrawIcon(p, icon, r.adjusted(18, 18, -18, -18), QColor(120, 110, 90));
      break;
  }
}

void MainBase(QPainter& p, const Layout& l, bool focus) {
  Bezel(p, l.block, focus);
  const QRectF d = F(l.display);
  FillRounded(p, d, 10, QColor(6, 9, 15), QColor(10, 14, 22));
  // Faint scan lines, one in every three pixels, kept 2 off the top and bottom. A display at y 100
  // with height 60 gets lines at 102, 105 and so on up to 156, 19 in all. The border is stroked
  // afterwards so that it stays unbroken.
  for (int y = int(d.top()) + 2; y < d.bottom() - 2; y += 3)
    p.fillRect(QRectF(d.left() + 4, y, d.width() - 8, 1), QColor(255, 255, 255, 7));
  StrokeRounded(p, d, 10, QColor(36, 46, 62), 1.2);
  for (const Box* b : {&l.creditsPanel, &l.remainPanel}) {
    FillRounded(p, F(*b), 10, QColor(13, 18, 27), QColor(10, 13, 20));
    StrokeRounded(p, F(*b), 10, QColor(36, 46, 62), 1.2);
  }
  const qreal ic = 46;
  // Half of the leftover height goes above the icon: in a panel 60 high, the 46 high icon starts 7
  // down.
  DrawIcon(p, Icon::Coin, QRectF(l.creditsPanel.x + 14, l.creditsPanel.y + (l.creditsPanel.h - ic) / 2, ic, ic), kGold);
  DrawIcon(p, Icon::Clock, QRectF(l.remainPanel.x + 14, l.remainPanel.y + (l.remainPanel.h - ic) / 2, ic, ic), kCyan);
}

void PlaylistBase(QPainter& p, const Layout& l, bool focus) {
  Bezel(p, l.block, focus);
  const QRectF h = F(l.queueHeader);
  DrawIcon(p, Icon::Queue, QRectF(h.left() + 2, h.top() + 5, 28, 28), kGold);
  DrawCaption(p, l, h.adjusted(42, 0, 0, 0), QStringLiteral("QUEUE"), 16, kText,
              Qt::AlignLeft | Qt::AlignVCenter, 4);
  p.fillRect(QRectF(h.left(), h.bottom() + 2, h.width(), 1), QColor(255, 196, 74, 80));
  // The viewport: every row has the same piece of background, the first row's, so the
  // area is drawn as a stack of identical rows.
  const QRectF q = F(l.queue);
  p.fillRect(q, QColor(12, 16, 25));
  // Each separator is the last pixel line of its row. The row height must be above zero for the
  // loop to end, and the queue height should be a whole number of rows: with height 100 and rows
  // of 30, a fourth row would start at 90 and put its line at 119, below the area.
  for (int y = l.queue.y; y < l.queue.y + l.queue.h; y += l.rowH)
    p.fillRect(QRectF(q.left(), y + l.rowH - 1, q.width(), 1), QColor(34, 42, 58));
}

// The position in these arrays is the only link between an icon and its button: entry i is drawn
// in box i of mainButtons or playlistButtons. Reordering either side alone puts the wrong picture
// on a button.
const Icon kMainIcons[5] = {Icon::Previous, Icon::Stop, Icon::Play, Icon::Pause, Icon::Next};
const Icon kPlaylistIcons[5] = {Icon::MoveDown, Icon::MoveUp, Icon::Remove, Icon::Load, Icon::Save};

bool WriteBlocks(const Layout& l, const QString& dir) {
  struct Sheet { const char* suffix; Look look; bool focus; };
  // Only the plain sheet has the unfocused bezel; the four active ones share the focused bezel and
  // differ in the button look. All five buttons on a sheet have the same look, so a mixed state
  // has to be put together from several sheets.
  const Sheet sheets[5] = {{".png", Look::Socket, false},
                           {"_active_selected.png", Look::Enabled, true},
                           {"_active_selected_hilight.png", Look::EnabledHilight, true},
                           {"_active_unselected.png", Look::Disabled, true},
                           {"_active_unselected_hilight.png", Look::DisabledHilight, true}};
  bool ok = true;
  for (int zone = 0; zone < 2; ++zone) {
    for (const Sheet& s : sheets) {
      QImage img = NewImage(l.block, false);
      QPainter p(&img);
      StartPainter(p);
      if (zone == 0) MainBase(p, l, s.focus);
      else PlaylistBase(p, l, s.focus);
      const auto& boxes = zone == 0 ? l.mainButtons : l.playlistButtons;
      for (int i = 0; i < 5; ++i) Button(p, boxes[i], (zone == 0 ? kMainIcons : kPlaylistIcons)[i], s.look);
      p.end();
      const QString name = QString::fromLatin1(zone == 0 ? "main" : "playlist") + QString::fromLatin1(s.suffix);
      // The byte array made by toLatin1() lives until the end of this statement, which is long
      // enough for Save to use its pointer. Keeping that pointer in a variable for later would
      // leave it dangling.
      ok &= Save(img, dir, name.toLatin1().constData());
    }
  }

  QImage bar = NewImage(QSize(l.queue.w, l.rowH), true);
  {
    QPainter p(&bar);
    StartPainter(p);
    // One pixel is left unpainted above and below, so a row of 40 carries a bar 38 high. The
    // enclosing braces end the painter before the bar is saved.
    const QRectF r(0, 1, l.queue.w, l.rowH - 2);
    FillRounded(p, r, 8, kGoldLight, kGoldDeep);
    InnerGlow(p, r, 8, QColor(255, 255, 255, 150), 4);
  }
  ok &= Save(bar, dir, "playlist_playlisthilight.png");

  for (bool focus : {false, true}) {
    QImage img = NewImage(l.block, false);
    QPainter p(&img);
    StartPainter(p);
    Bezel(p, l.block, focus);
    p.end();
    ok &= Save(img, dir, focus ? "command_hilight.png" : "command.png");
  }

  // Command rows are copied without blending, so they carry the screen colour around them.
  const QSize rowSize(l.block.width(), l.commandRowH);
  // Builds one command row, with the pill and chip rectangles measured from the row's own corner.
  // The highlight is tested first because both kinds of row share the gold pill; the chip with its
  // two arrows is added only for a listbox.
  auto row = [&](bool listbox, bool hilight) {
    QImage img = NewImage(rowSize, false);
    QPainter p(&img);
    StartPainter(p);
    p.fillRect(img.rect(), kScreen);
    const QRectF pill = F(l.cmdPill);
    if (hilight) {
      FillRounded(p, pill, 12, kGoldLight, kGoldDeep);
      InnerGlow(p, pill, 12, QColor(255, 255, 255, 150), 4);
    } else if (listbox) {
      FillRounded(p, pill, 12, kPanelTop, kPanelBottom);
      StrokeRounded(p, pill, 12, kPanelBorder, 1.2);
    } else {
      FillRounded(p, pill, 12, QColor(30, 42, 64), QColor(22, 31, 48));
      StrokeRounded(p, pill, 12, QColor(56, 217, 245, 150), 1.5);
    }
    if (listbox) {
      const QRectF chip = F(l.cmdChip);
      FillRounded(p, chip, 10, hilight ? QColor(36, 26, 8) : QColor(10, 14, 22),
                  hilight ? QColor(20, 14, 4) : QColor(8, 11, 17));
      StrokeRounded(p, chip, 10, hilight ? QColor(110, 74, 10) : QColor(44, 56, 76), 1.2);
      const QColor arrow = hilight ? kGoldLight : kMuted;
      // Each arrow is 24 wide and 2 from its end of the chip, so the chip must be at least 52 wide
      // to keep them apart.
      DrawIcon(p, Icon::PagePrevious, QRectF(chip.left() + 2, chip.center().y() - 12, 24, 24), arrow);
      DrawIcon(p, Icon::PageNext, QRectF(chip.right() - 26, chip.center().y() - 12, 24, 24), arrow);
    }
    p.end();
    return img;
  };
  ok &= Save(row(true, false), dir, "command_listbox.png");
  ok &= Save(row(true, true), dir, "command_listbox_hilight.png");
  ok &= Save(row(false, false), dir, "command_btn.png");
  ok &= Save(row(false, true), dir, "command_btn_hilight.png");
  return ok;
}

// ---------------------------------------------------------------- overlays

bool WriteOverlays(const Layout& l, const QString& dir) {
  // Stretched over the whole surface before a modal window: a dark veil, darker at the rim.
  QImage fade = NewImage(QSize(480, 270), true);
  {
    QPainter p(&fade);
    // The radius of 280 lies just beyond the corners, which are about 275 from the centre, so the
    // gradient is still changing there. Alpha goes from 165 in the middle through about 194 at the
    // top edge to about 224 in the corners.
    QRadialGradient g(240, 135, 280);
    g.setColorAt(0, QColor(2, 3, 6, 165));
    g.setColorAt(1, QColor(2, 3, 6, 225));
    p.fillRect(fade.rect(), g);
  }
  bool ok = Save(fade, dir, "fade.png");

  // Shown while the next page is prepared: a light veil and a badge over the zone list.
  QImage wait = NewImage(l.design, true);
  {
    QPainter p(&wait);
    StartPainter(p);
    p.fillRect(wait.rect(), QColor(2, 3, 6, 90));
    // The veil covers the whole design surface, but the badge is centred on the zone list alone.
    // Dividing by 2.0 keeps the half pixel when a size is odd.
    const QPointF c(l.zoneList.x + l.zoneList.w / 2.0, l.zoneList.y + l.zoneList.h / 2.0);
    const QRectF badge(c.x() - 170, c.y() - 56, 340, 112);
    FillRounded(p, badge, 24, QColor(24, 31, 46, 240), QColor(12, 16, 25, 240));
    StrokeRounded(p, badge, 24, QColor(255, 196, 74, 170), 2);
    const QPointF s(badge.left() + 62, c.y());
    for (int i = 0; i < 12; ++i) {
      QColor dot = kGold;
      // Alpha climbs from 40 at the first dot to 238 at the twelfth, within the limit of 255; a
      // longer ring would need a smaller step. As y grows downwards, the dots run clockwise from
      // the right-hand side, so the brightest sits next to the faintest and suggests a turning
      // spinner.
      dot.setAlpha(40 + i * 18);
      p.setPen(Qt::NoPen);
      p.setBrush(dot);
      const qreal a = i * 30.0 * 3.14159265 / 180.0;
      p.drawEllipse(s + QPointF(std::cos(a) * 24, std::sin(a) * 24), 4.5, 4.5);
    }
    DrawCaption(p, l, badge.adjusted(110, 0, -20, 0), QStringLiteral("PLEASE WAIT"), 20, kText,
                Qt::AlignLeft | Qt::AlignVCenter, 3);
  }
  ok &= Save(wait, dir, "wait.png");
  return ok;
}

}  // namespace

bool WriteSkins(const Layout& l, const QString& dir) {
  bool ok = WriteZoneList(l, dir);
  ok &= WriteBlocks(l, dir);
  ok &= WriteOverlays(l, dir);
  return ok;
}

// ---------------------------------------------------------------- keyboard

bool WriteKeyboard(const Layout& l, const QString& dir) {
  bool ok = true;
  // Both passes draw the same panel, title icon and field, and only the keys differ, so a key
  // taken from the highlighted sheet fits its place on the normal one.
  for (bool hilight : {false, true}) {
    QImage img = NewImage(l.keyboard, false);
    QPainter p(&img);
    StartPainter(p);
    const QRectF panel(6, 6, l.keyboard.width() - 12, l.keyboard.height() - 12);
    FillRounded(p, panel, 26, kPanelTop, kBgBottom);
    StrokeRounded(p, panel, 26, kPanelBorder, 1.5);
    DrawIcon(p, Icon::Save, QRectF(l.kbTitle.x - 46, l.kbTitle.y + 10, 36, 36), kGold);
    const QRectF field = F(l.kbField);
    FillRounded(p, field, 14, QColor(6, 9, 15), QColor(10, 14, 22));
    StrokeRounded(p, field, 14, QColor(255, 196, 74, 130), 1.5);
    for (const auto& line : l.keys) {
      for (const Key& k : line) {
        const QRectF r = F(k.box);
        // Code 13 is the carriage return, which gets a gold outline to stand out. On the
        // highlighted sheet it looks like the other keys, because the highlight is tested first.
        const bool confirm = k.code == 13;
        if (hilight) {
          FillRounded(p, r, 12, kGoldLight, kGoldDeep);
          InnerGlow(p, r, 12, QColor(255, 255, 255, 160), 5);
        } else if (confirm) {
          FillRounded(p, r, 12, QColor(52, 40, 14), QColor(30, 23, 8));
          StrokeRounded(p, r, 12, kGold, 2);
        } else {
          FillRounded(p, r, 12, QColor(40, 52, 76), QColor(24, 32, 48));
          p.fillRect(QRectF(r.left() + 12, r.top() + 1.5, r.width() - 24, 1), QColor(255, 255, 255, 36));
          StrokeRounded(p, r, 12, QColor(62, 78, 108), 1.2);
        }
        const QColor ink = hilight ? kInk : kText;
        // Backspace (8) and space (32) get icons even if they have a caption. A key with any other
        // code and an empty caption is left as a blank key cap.
        if (k.code == 8) DrawIcon(p, Icon::Backspace, r.adjusted(28, 16, -28, -16), ink);
        else if (k.code == 32) DrawIcon(p, Icon::Space, r.adjusted(40, 14, -40, -14), ink);
        else if (!k.caption.isEmpty()) DrawCaption(p, l, r, k.caption, 24, ink);
      }
    }
    p.end();
    ok &= Save(img, dir, hilight ? "keyboard_hilight.png" : "keyboard.png");
  }
  return ok;
}

}  // namespace melodeck::themegen
