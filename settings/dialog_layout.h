#pragma once
// Geometry and fonts shared by the settings windows: sizes are given in twips, 15 to a pixel.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QStringList>

namespace melodeck {

// A fixed-size dialog with a title and a close box, without minimise and maximise buttons.
constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A rectangle of twips in pixels (each value rounded, halves to even).
QRect TwipsRect(int left, int top, int width, int height);

// Gives the window a fixed client area of width x height twips.
void SetClientSizeTwips(QWidget* window, int width, int height);

// Centres the window on the primary screen.
void CentreOnScreen(QWidget* window);

// The first installed family of `families` (DejaVu Sans when none is), at a size in points
// at 96 dpi; the size is set in pixels so the screen's dpi does not change the layout.
QFont FontOf(const QStringList& families, double points);
// The windows' standard font: 8.25-point sans serif.
QFont StandardFont();
// `font` in bold.
QFont Bold(QFont font);

}  // namespace melodeck
