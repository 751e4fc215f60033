#pragma once

// The one description of the default theme's layout. theme.ini, every skin, the keyboard
// pictures and the mock-up are all derived from it, so moving a box is one edit here.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

namespace melodeck::themegen {

// A rectangle in design pixels, relative to its zone or block as theme.ini stores it.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  QRect rect() const { return QRect(x, y, w, h); }
  Box moved(int dx, int dy) const { return {x + dx, y + dy, w, h}; }
};

struct TextStyle {
  int size = 0;  // points
  QColor color;
};

// One zone-list cell: every box is relative to the zone-list origin, as the cell sections
// of theme.ini hold them. `badge` is the status corner where the video, now-playing and
// coming-next marks sit; no text is placed there.
struct Cell {
  Box hilight, label, number, cover, title, badge;
  QString libele, keys;
};

struct Key {
  Box box;       // pixels of keyboard.png
  int code = 0;  // character typed; 8 deletes, 13 confirms
  QString caption;
};

struct Layout {
  QString font;  // the family of the shipped TrueType file
  QString fontFile, fontLicence;
  QSize design;

  // Zone list
  Box zoneList, pageLeft, pageRight, navBack, navPrev, navNext;
  Box header, footer;
  int cellsPerColumn = 0;
  std::vector<Cell> left, right;  // ten each; cells beyond cellsPerColumn are still written
  TextStyle label, labelHi, number, numberHi, title, titleHi, artist, artistHi;

  // The three blocks share one size; both orientations keep the main block at the right
  // edge and the command block at the bottom, so the design size stays 1920 x 1080.
  QSize block;
  QPoint mainH, playlistH, commandH, mainV, playlistV, commandV;

  // Main block (relative to its origin)
  Box display, line1, line2, creditsPanel, credits, remainPanel, remain;
  TextStyle line1Style, line2Style, creditsStyle, remainStyle;
  std::array<Box, 5> mainButtons;  // preview, stop, play, pause, next

  // Playlist block
  Box queueHeader, queue;
  int rowH = 0;
  TextStyle row, rowHi;
  int decal = 0, decalHi = 0;
  std::array<Box, 5> playlistButtons;  // down, up, remove, load, save

  // Command block: rows are as wide as the block; the list window is inset 7 px
  int commandRowH = 0;
  Box cmdPill, cmdLabel, cmdChoice, cmdChip, cmdBtn;
  TextStyle cmdLabelStyle, cmdLabelHi, cmdChoiceStyle, cmdChoiceHi, cmdBtnStyle, cmdBtnHi;

  // On-screen keyboard
  QSize keyboard;
  Box kbTitle, kbField, kbText, kbBtn;
  TextStyle kbTitleStyle, kbTextStyle, kbBtnStyle, kbBtnHi;
  std::vector<std::vector<Key>> keys;
};

Layout DefaultLayout();

// "R,G,B" as theme.ini writes colours.
QString ColourText(const QColor& c);

}  // namespace melodeck::themegen
