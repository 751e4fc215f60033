#include "tools/themegen/layout.h"

#include "tools/themegen/palette.h"

namespace melodeck::themegen {

QString ColourText(const QColor& c) {
  return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

Layout DefaultLayout() {
  Layout l;
  l.font = QStringLiteral("DejaVu Sans");
  l.fontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  l.fontLicence = QStringLiteral("/usr/share/doc/fonts-dejavu-core/copyright");
  l.design = QSize(1920, 1080);

  // Zone list: the left 1440 pixels, two pages of ten cells, a header with the name and a
  // footer where the touch buttons appear.
  l.zoneList = {0, 0, 1440, 1080};
  l.header = {0, 0, 1440, 76};
  l.footer = {0, 1004, 1440, 76};
  l.pageLeft = {0, 76, 720, 928};
  l.pageRight = {720, 76, 720, 928};
  l.navPrev = {24, 1010, 240, 60};
  l.navBack = {600, 1010, 240, 60};
  l.navNext = {1176, 1010, 240, 60};
  l.cellsPerColumn = 10;

  const int cellW = 672, cellH = 84, pitch = 92, top = 84;
  for (int side = 0; side < 2; ++side) {
    const int x0 = side == 0 ? 24 : 744;
    for (int i = 0; i < 10; ++i) {
      const int y0 = top + i * pitch;
      Cell c;
      c.hilight = {x0, y0, cellW, cellH};
      c.label = {x0, y0, 84, cellH};
      c.cover = {x0 + 96, y0 + 6, 72, 72};
      c.number = c.cover;  // a track number takes the cover's place
      // Title and artist lines are centred on the title box's middle, which is the
      // cell's middle; the box stops short of the badge corner.
      c.title = {x0 + 180, y0 + 22, 424, 40};
      c.badge = {x0 + 618, y0 + 18, 48, 48};
      // Cell 1 to 9 answer to the page letter and their digit, cell 10 to the letter and 0.
      const int digit = (i + 1) % 10;
      c.libele = QStringLiteral("[AP]%1").arg(digit);
      c.keys = QStringLiteral("33|%1").arg(48 + digit);
      (side == 0 ? l.left : l.right).push_back(c);
    }
  }
  l.label = {26, kGold};
  l.labelHi = {26, kGoldLight};
  l.number = {26, kGold};
  l.numberHi = {26, kGoldLight};
  l.title = {21, kText};
  l.titleHi = {21, kInk};
  l.artist = {15, kArtist};
  l.artistHi = {15, kInkSoft};

  // Right column: main, playlist, command, each 480 x 360. Vertical puts the queue on top.
  l.block = QSize(480, 360);
  l.mainH = {1440, 0};
  l.playlistH = {1440, 360};
  l.commandH = {1440, 720};
  l.playlistV = {1440, 0};
  l.mainV = {1440, 360};
  l.commandV = {1440, 720};

  l.display = {24, 24, 432, 100};
  l.line1 = {32, 28, 416, 36};
  l.line2 = {32, 64, 416, 56};
  l.line1Style = {16, kGold};
  l.line2Style = {24, kText};
  l.creditsPanel = {24, 136, 210, 94};
  l.credits = {84, 141, 144, 84};
  l.creditsStyle = {32, kGold};
  l.remainPanel = {246, 136, 210, 94};
  l.remain = {306, 141, 144, 84};
  l.remainStyle = {28, kText};
  for (int i = 0; i < 5; ++i) l.mainButtons[i] = {24 + i * 88, 246, 80, 90};

  l.queueHeader = {24, 20, 432, 38};
  l.queue = {24, 66, 432, 192};
  l.rowH = 48;
  l.row = {15, kText};
  l.rowHi = {15, kInk};
  l.decal = 3;  // centres the two lines in the 48-pixel row
  l.decalHi = 3;
  for (int i = 0; i < 5; ++i) l.playlistButtons[i] = {24 + i * 88, 272, 80, 64};

  // A video shown in the command block is as tall as the first group's rows less 14 and
  // is centred as if it were as tall as it is wide: six rows of 40 keep it inside the block.
  l.commandRowH = 40;
  l.cmdPill = {16, 4, 448, 32};
  l.cmdLabel = {28, 0, 214, 40};
  l.cmdChip = {256, 6, 196, 28};
  l.cmdChoice = {276, 0, 156, 40};
  l.cmdBtn = {28, 0, 424, 40};
  l.cmdLabelStyle = {16, kText};
  l.cmdLabelHi = {16, kInk};
  l.cmdChoiceStyle = {16, kGold};
  l.cmdChoiceHi = {16, kGoldLight};
  l.cmdBtnStyle = {17, kText};
  l.cmdBtnHi = {17, kInk};

  // Keyboard: a 1280 x 620 picture; four lines of keys in alphabetical order, which is the
  // quickest to walk with a few arrow keys.
  l.keyboard = QSize(1280, 620);
  l.kbTitle = {64, 34, 1152, 56};
  l.kbField = {56, 102, 1168, 88};
  l.kbText = {80, 110, 1120, 72};
  l.kbTitleStyle = {26, kGold};
  l.kbTextStyle = {30, kText};
  const int kx = 84, ky = 222, kw = 104, kh = 80, px = 112, py = 92;
  const QString lines[3] = {QStringLiteral("1234567890"), QStringLiteral("ABCDEFGHIJ"),
                            QStringLiteral("KLMNOPQRST")};
  for (int li = 0; li < 3; ++li) {
    std::vector<Key> line;
    for (int c = 0; c < 10; ++c) {
      const QChar ch = lines[li][c];
      line.push_back({{kx + c * px, ky + li * py, kw, kh}, ch.unicode(), QString(ch)});
    }
    l.keys.push_back(line);
  }
  std::vector<Key> last;
  const QString tail = QStringLiteral("UVWXYZ");
  const int y3 = ky + 3 * py;
  for (int c = 0; c < 6; ++c) last.push_back({{kx + c * px, y3, kw, kh}, tail[c].unicode(), QString(tail[c])});
  last.push_back({{kx + 6 * px, y3, 160, kh}, 32, QStringLiteral("SPACE")});
  last.push_back({{kx + 6 * px + 168, y3, kw, kh}, 8, QString()});   // drawn as an icon
  last.push_back({{kx + 6 * px + 280, y3, 160, kh}, 13, QString()});  // the caption is the program's
  l.kbBtn = last.back().box;
  l.kbBtnStyle = {22, kText};
  l.kbBtnHi = {22, kInk};
  l.keys.push_back(last);
  return l;
}

}  // namespace melodeck::themegen
