#include "render/draw_text.h"

#include "platform/log/log.h"
#include "render/placement.h"
#include "render/title_rules.h"

#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace melodeck {
namespace {

const QString kEllipsis = QStringLiteral("...");

// More characters than any box shows (names and theme texts stay far below it). A longer text
// comes only from a damaged file; it is shortened from its first kLongestText characters, as
// one character at a time from its end would cost a measure of the whole text per character.
constexpr qsizetype kLongestText = 512;

// A colour part: a number (blanks around it allowed) clamped to 0..255; anything else is 0.
int ColourPart(const QStringList& parts, int i, bool& bad) {
  if (i >= parts.size()) {
    bad = true;
    return 0;
  }
  bool ok = false;
  const double v = parts[i].trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) {
    bad = true;
    return 0;
  }
  const double n = std::nearbyint(v);
  if (n < 0 || n > 255) bad = true;
  return static_cast<int>(std::clamp(n, 0.0, 255.0));
}

// The colour of "red,green,blue"; a text that does not give three numbers in 0..255 is
// logged once and gives what its parts do (black at worst). Colour texts are read once: the
// painters write many texts in a few colours.
QColor ColourOf(const QString& TypoColor) {
  static QHash<QString, QColor> colours;
  if (const auto known = colours.constFind(TypoColor); known != colours.constEnd()) return *known;
  const QStringList parts = TypoColor.split(',');
  bool bad = false;
  const int red = ColourPart(parts, 0, bad);
  const int green = ColourPart(parts, 1, bad);
  const int blue = ColourPart(parts, 2, bad);
  if (bad) {
    // Once per colour text, not on every paint.
    static QSet<QString> reported;
    if (!reported.contains(TypoColor) && reported.size() < 256) {
      reported.insert(TypoColor);
      LogLine(QStringLiteral(" : DrawText couleur invalide (") + TypoColor + ')');
    }
  } else if (colours.size() < 256) {
    colours.insert(TypoColor, QColor(red, green, blue));
  }
  return QColor(red, green, blue);
}

}  // namespace

void LogDrawText(const QString& Texte, int X, int Y, int W, int H, const QString& Typo, int TypoSize,
                 const QString& TypoColor, const QString& TypoAlign, const QString& TypoVAlign) {
  // Built in one allocation: the heartbeat logs a few of these on every tick.
  const QString message = QStringLiteral(" : DrawText (") % Texte % u',' % QString::number(X) % u',' %
                          QString::number(Y) % u',' % QString::number(W) % u',' % QString::number(H) % u',' % Typo %
                          u',' % QString::number(TypoSize) % u',' % TypoColor % u',' % TypoAlign % u',' % TypoVAlign %
                          u')';
  LogLine(message);
}

QRect DrawText(TextSurface& Dest, const QString& Texte, int X, int Y, int W, int H, const QString& Typo, int TypoSize,
               const QString& TypoColor, const QString& TypoAlign, const QString& TypoVAlign, bool logCall) {
  if (logCall) LogDrawText(Texte, X, Y, W, H, Typo, TypoSize, TypoColor, TypoAlign, TypoVAlign);
  Dest.SetFont(Typo, TypoSize);

  QString text = Texte;
  int w;
  if (text.size() > kLongestText) {
    text.truncate(kLongestText);
    if (text.back().isHighSurrogate()) text.chop(1);  // never half a character
    w = Dest.TextWidth(text + kEllipsis);
  } else {
    w = Dest.TextWidth(text);
  }
  while (w > W && !text.isEmpty()) {
    DropLastCharacter(text);
    w = Dest.TextWidth(text + kEllipsis);
  }
  if (text != Texte) text += kEllipsis;

  w = Dest.TextWidth(text);
  const int h = Dest.TextHeight(text);
  const QString align = TypoAlign.toLower();
  const QString valign = TypoVAlign.toLower();
  double x, y;
  if (align == QLatin1String("left"))
    x = X;
  else if (align == QLatin1String("right"))
    x = double(X) + W - w;
  else
    x = X + W / 2.0 - w / 2.0;
  if (valign == QLatin1String("top"))
    y = Y;
  else if (valign == QLatin1String("bottom"))
    y = double(Y) + H - h;
  else
    y = Y + H / 2.0 - h / 2.0;

  Dest.SetTextColor(ColourOf(TypoColor));
  Dest.TextOutA(ToPixel(x), ToPixel(y), text);
  return text.isEmpty() ? QRect() : QRect(ToPixel(x), ToPixel(y), w, h);
}

}  // namespace melodeck
