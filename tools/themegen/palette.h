#pragma once

#include <QColor>

namespace melodeck::themegen {

// Dark slate panels, warm gold for codes and the cursor, cyan for the focused block.
inline const QColor kBgTop(14, 20, 36);
inline const QColor kBgBottom(6, 8, 14);
inline const QColor kGlow(34, 58, 118);
inline const QColor kPanelTop(28, 36, 53);
inline const QColor kPanelBottom(19, 25, 38);
inline const QColor kPanelBorder(46, 58, 80);
inline const QColor kBezelTop(42, 50, 66);
inline const QColor kBezelBottom(20, 25, 35);
inline const QColor kScreen(9, 12, 19);
inline const QColor kGold(255, 196, 74);
inline const QColor kGoldLight(255, 214, 112);
inline const QColor kGoldDeep(242, 150, 22);
inline const QColor kInk(26, 18, 5);        // text on gold
inline const QColor kInkSoft(92, 60, 12);  // second line on gold
inline const QColor kText(244, 247, 252);
inline const QColor kArtist(142, 196, 232);
inline const QColor kMuted(110, 124, 148);
inline const QColor kDisabled(62, 72, 92);
inline const QColor kCyan(56, 217, 245);
inline const QColor kGreen(61, 255, 162);
inline const QColor kViolet(190, 130, 255);

}  // namespace melodeck::themegen
