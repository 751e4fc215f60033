/*
 * Turns a theme folder's theme.ini into the members of a ThemeModel. Both loaders find the file
 * through FindThemeIni, open their own ThemeValues on it and pull keys one at a time; ReadThemeIni
 * fills layout and styles, LoadThemePositionPistes the cells of the two pages. Numbers pass from
 * Text through Parsed to ParseThemeNumber, so a bad value never stops a load: it becomes 0 or the
 * nearest limit, with a log line. Those lines collect in the reader and reach the log when it is
 * destroyed, at the loader's return.
 */
#include "theme/theme_ini.h"

#include <QStringList>

#include <algorithm>
#include <limits>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"

namespace melodeck {

namespace {

// Section names, except kHilight, the suffix that turns a font key into its highlight form.
const QString kZoneList = QStringLiteral("zonelist");
const QString kHoritontal = QStringLiteral("horitontal");  // sic: the name themes use
const QString kVertical = QStringLiteral("vertical");
const QString kBlockPlaylist = QStringLiteral("BlockPlaylist");
const QString kBlockMain = QStringLiteral("BlockMain");
const QString kZoneCommand = QStringLiteral("zonecommand");
const QString kHilight = QStringLiteral("Hilight");

// ASCII digits only. QChar::isDigit would also accept the digits of other scripts, for which
// subtracting u'0' in ParseThemeNumber does not give the digit's value.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Rectangles of the zone-list family: "X" (or "x"), "Y", "Width", "Height".
void ReadZoneRect(ThemeValues& v, const QString& prefix, const QString& xSuffix, ButtonRect* r) {
  r->X = v.Number(kZoneList, prefix + xSuffix);
  r->Y = v.Number(kZoneList, prefix + QLatin1String("Y"));
  r->W = v.Number(kZoneList, prefix + QLatin1String("Width"));
  r->H = v.Number(kZoneList, prefix + QLatin1String("Height"));
}

// Rectangles of the blocks: "X", "Y", "W", "H".
void ReadBlockRect(ThemeValues& v, const QString& section, const QString& prefix, ButtonRect* r) {
  r->X = v.Number(section, prefix + QLatin1String("X"));
  r->Y = v.Number(section, prefix + QLatin1String("Y"));
  r->W = v.Number(section, prefix + QLatin1String("W"));
  r->H = v.Number(section, prefix + QLatin1String("H"));
}

// "Font", "FontSize", "FontColor", each followed by suffix ("" or "Hilight").
void ReadFont(ThemeValues& v, const QString& section, const QString& prefix, const QString& suffix, FontStyle* f) {
  f->Font = v.Text(section, prefix + QLatin1String("Font") + suffix);
  f->FontSize = v.Number(section, prefix + QLatin1String("FontSize") + suffix);
  f->FontColor = v.Text(section, prefix + QLatin1String("FontColor") + suffix);
}

// The folder's theme.ini, or "" with a log line.
QString FindThemeIni(const QString& themeFolder) {
  // Tested first so that the log tells a missing folder from a folder without theme.ini.
  if (!IsFolder(themeFolder)) {
    LogLine(QStringLiteral(" : Dossier du theme introuvable : ") + themeFolder);
    return {};
  }
  const QString file = ThemeIniPath(themeFolder);
  if (file.isEmpty()) LogLine(QStringLiteral(" : theme.ini introuvable dans ") + themeFolder);
  return file;
}

// Maps a key to the ZoneListCell member it fills. Exactly one of the two member pointers is set;
// LoadThemePositionPistes tests `number` first and otherwise uses `text` unchecked.
struct CellKey {
  const char16_t* key;
  std::int16_t ZoneListCell::*number;
  QString ZoneListCell::*text;
};

// The 22 keys of a cell section, in reading order.
constexpr CellKey kCellKeys[] = {
    {u"ZoneListPisteNumSaisieX", &ZoneListCell::ZoneListPisteNumSaisieX, nullptr},
    {u"ZoneListPisteNumSaisieY", &ZoneListCell::ZoneListPisteNumSaisieY, nullptr},
    {u"ZoneListPisteNumSaisieW", &ZoneListCell::ZoneListPisteNumSaisieW, nullptr},
    {u"ZoneListPisteNumSaisieH", &ZoneListCell::ZoneListPisteNumSaisieH, nullptr},
    {u"ZoneListPisteNumSaisieLibele", nullptr, &ZoneListCell::ZoneListPisteNumSaisieLibele},
    {u"ZoneListPisteNumSaisieKeys", nullptr, &ZoneListCell::ZoneListPisteNumSaisieKeys},
    {u"ZoneListPisteNumPisteX", &ZoneListCell::ZoneListPisteNumPisteX, nullptr},
    {u"ZoneListPisteNumPisteY", &ZoneListCell::ZoneListPisteNumPisteY, nullptr},
    {u"ZoneListPisteNumPisteW", &ZoneListCell::ZoneListPisteNumPisteW, nullptr},
    {u"ZoneListPisteNumPisteH", &ZoneListCell::ZoneListPisteNumPisteH, nullptr},
    {u"ZoneListPisteCoverX", &ZoneListCell::ZoneListPisteCoverX, nullptr},
    {u"ZoneListPisteCoverY", &ZoneListCell::ZoneListPisteCoverY, nullptr},
    {u"ZoneListPisteCoverW", &ZoneListCell::ZoneListPisteCoverW, nullptr},
    {u"ZoneListPisteCoverH", &ZoneListCell::ZoneListPisteCoverH, nullptr},
    {u"ZoneListPisteTitreX", &ZoneListCell::ZoneListPisteTitreX, nullptr},
    {u"ZoneListPisteTitreY", &ZoneListCell::ZoneListPisteTitreY, nullptr},
    {u"ZoneListPisteTitreW", &ZoneListCell::ZoneListPisteTitreW, nullptr},
    {u"ZoneListPisteTitreH", &ZoneListCell::ZoneListPisteTitreH, nullptr},
    {u"ZoneListPisteHilightX", &ZoneListCell::ZoneListPisteHilightX, nullptr},
    {u"ZoneListPisteHilightY", &ZoneListCell::ZoneListPisteHilightY, nullptr},
    {u"ZoneListPisteHilightW", &ZoneListCell::ZoneListPisteHilightW, nullptr},
    {u"ZoneListPisteHilightH", &ZoneListCell::ZoneListPisteHilightH, nullptr},
};

}  // namespace

QString ThemeIniPath(const QString& themeFolder) {
  const QString file = ResolveNoCase(themeFolder, QStringLiteral("theme.ini"));
  // The conditional binds last: both tests must hold for the path to be returned, so a resolved
  // name that fails IsNormalFile counts as no theme.ini.
  return !file.isEmpty() && IsNormalFile(file) ? file : QString();
}

ThemeValues::ThemeValues(const QString& file) : ini_(SnapshotIni(file)) {}

// The loaders hold the reader as a local, so this runs as they return, and the batch follows the
// lines they wrote with LogLine. With no bad keys nothing is written.
ThemeValues::~ThemeValues() {
  if (!log_.isEmpty()) LogLines(log_);
}

QString ThemeValues::Text(const QString& section, const QString& key) const {
  // The INI layer trims before its 254-character cut; blanks the cut exposes go too.
  return ini_.Read(section, key).trimmed();
}

std::int16_t ThemeValues::Number(const QString& section, const QString& key) {
  // An empty text needs no test here: ParseThemeNumber finds no digit in it and calls it invalid,
  // so a missing key is logged like a wrong one.
  return Parsed(section, key, Text(section, key), 0);
}

std::int16_t ThemeValues::NumberOr(const QString& section, const QString& key, std::int16_t fallback) {
  const QString text = Text(section, key);
  // With a fallback of 5, an absent key gives 5 silently, "abc" gives 5 with a line, and "40000"
  // gives 32767 with a line, since a saturated number does not use the fallback.
  return text.isEmpty() ? fallback : Parsed(section, key, text, fallback);
}

std::int16_t ThemeValues::Parsed(const QString& section, const QString& key, const QString& text,
                                 std::int16_t fallback) {
  std::int16_t value = 0;
  switch (ParseThemeNumber(text, &value)) {
    case ThemeNumber::kOk:
      return value;
    case ThemeNumber::kOutOfRange:
      Log(QStringLiteral(" : theme.ini [%1] %2 : nombre hors limites \"%3\", %4 utilise")
              .arg(section, key, text)
              .arg(value));
      return value;
    case ThemeNumber::kInvalid:
      break;
  }
  Log(QStringLiteral(" : theme.ini [%1] %2 : nombre invalide \"%3\", %4 utilise").arg(section, key, text).arg(fallback));
  return fallback;
}

void ReadTextBox(ThemeValues& v, const QString& section, const QString& prefix, bool hilight, TextBoxStyle* t) {
  ReadBlockRect(v, section, prefix, &t->Box);
  ReadFont(v, section, prefix, QString(), &t->Normal);
  // Without `hilight` the highlight style keeps whatever it held; FontDecal and FontDecalHilight
  // are not touched in either case.
  if (hilight) ReadFont(v, section, prefix, kHilight, &t->Hilight);
}

// Accepts an optional sign, digits, and an optional point with more digits, and nothing else: no
// blanks, exponent or comma. One side of the point may be empty, so "5." is 5 and ".5" is 0, but
// "." and "-" are invalid. The whole text is checked before a number is stored, and the result is
// 0 until then.
ThemeNumber ParseThemeNumber(QStringView text, std::int16_t* value) {
  *value = 0;
  const qsizetype n = text.size();
  qsizetype i = 0;
  bool negative = false;
  // The sign is only remembered; the digits build a magnitude, which keeps rounding symmetric
  // around zero.
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

  constexpr std::int64_t kCap = 1 << 20;  // far beyond the 16-bit range, so no overflow
  std::int64_t magnitude = 0;
  int digits = 0;
  // Once the cap is reached it holds, since min() cuts each further step back to it. `digits`
  // counts both sides of the point, for the no-digits test below.
  for (; i < n && IsDigit(text[i]); ++i, ++digits)
    magnitude = std::min(kCap, magnitude * 10 + (text[i].unicode() - u'0'));

  // A fraction rounds to the nearest integer, a half to the even one.
  if (i < n && text[i] == u'.') {
    ++i;
    // Rounding needs only the first fraction digit and whether something non-zero follows it, so
    // the length of the fraction does not matter.
    int first = -1;
    bool restNonZero = false;
    for (; i < n && IsDigit(text[i]); ++i, ++digits) {
      const int d = text[i].unicode() - u'0';
      if (first < 0)
        first = d;
      else if (d != 0)
        restNonZero = true;
    }
    // "12.5" stays 12 because 12 is even, "13.5" becomes 14, "12.51" becomes 13 through
    // restNonZero, and "-12.5" gives -12.
    if (first > 5 || (first == 5 && (restNonZero || magnitude % 2 == 1))) magnitude = std::min(kCap, magnitude + 1);
  }
  if (digits == 0 || i != n) return ThemeNumber::kInvalid;

  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  constexpr std::int64_t kMin = std::numeric_limits<std::int16_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int16_t>::max();
  *value = static_cast<std::int16_t>(std::clamp(signedValue, kMin, kMax));
  // Range is judged after rounding: "32767.5" rounds to 32768, is stored as 32767 and reports
  // kOutOfRange, while "-32768.5" rounds to the even -32768 and is kOk.
  return signedValue < kMin || signedValue > kMax ? ThemeNumber::kOutOfRange : ThemeNumber::kOk;
}

bool ReadThemeIni(const QString& themeFolder, const QString& orientation, ThemeModel* model) {
  const QString file = FindThemeIni(themeFolder);
  if (file.isEmpty()) return false;
  ThemeValues v(file);
  ThemeModel& m = *model;

  ReadZoneRect(v, QStringLiteral("ZoneList"), QStringLiteral("X"), &m.ZoneListRect);
  const QString pages[2] = {QStringLiteral("ZoneListPageGauche"), QStringLiteral("ZoneListPageDroite")};
  // Index 0 is the left page here, while ZoneListPiste numbers its sides 1 and 2.
  for (int p = 0; p < 2; ++p) {
    m.ZoneListPageX[p] = v.Number(kZoneList, pages[p] + QLatin1String("X"));
    m.ZoneListPageY[p] = v.Number(kZoneList, pages[p] + QLatin1String("Y"));
    m.ZoneListPageWidth[p] = v.Number(kZoneList, pages[p] + QLatin1String("Width"));
    m.ZoneListPageHeight[p] = v.Number(kZoneList, pages[p] + QLatin1String("Height"));
  }

  const bool horizontal = orientation == u"horizontal";
  // Written at once, ahead of the batch of bad keys: it must follow the loader's theme line.
  LogLine(horizontal ? QStringLiteral(" : Mode Horizontal") : QStringLiteral(" : Mode Vertical"));
  // Only the chosen section is read, so a theme that lacks the other one gets no bad-key lines for
  // it.
  const QString& origins = horizontal ? kHoritontal : kVertical;
  m.BlockMainX = v.Number(origins, QStringLiteral("BlockMainX"));
  m.BlockMainY = v.Number(origins, QStringLiteral("BlockMainY"));
  m.BlockPlaylistX = v.Number(origins, QStringLiteral("BlockPlaylistX"));
  m.BlockPlaylistY = v.Number(origins, QStringLiteral("BlockPlaylistY"));
  m.BlockCommandX = v.Number(origins, QStringLiteral("BlockCommandX"));
  m.BlockCommandY = v.Number(origins, QStringLiteral("BlockCommandY"));

  const QString lowerX = QStringLiteral("x");
  ReadZoneRect(v, QStringLiteral("ZoneListNavigationBack"), lowerX, &m.ZoneListNavigationBack);
  ReadZoneRect(v, QStringLiteral("ZoneListNavigationPreviewPage"), lowerX, &m.ZoneListNavigationPreviewPage);
  ReadZoneRect(v, QStringLiteral("ZoneListNavigationNextPage"), lowerX, &m.ZoneListNavigationNextPage);

  {
    const QString prefix = QStringLiteral("BlockPlaylistPlaylist");
    TextBoxStyle& t = m.BlockPlaylistPlaylist;
    // The queue box is read piece by piece, with each FontDecal key after its font set;
    // ReadTextBox does not read these two keys.
    ReadBlockRect(v, kBlockPlaylist, prefix, &t.Box);
    ReadFont(v, kBlockPlaylist, prefix, QString(), &t.Normal);
    t.FontDecal = v.Number(kBlockPlaylist, prefix + QLatin1String("FontDecal"));
    ReadFont(v, kBlockPlaylist, prefix, kHilight, &t.Hilight);
    t.FontDecalHilight = v.Number(kBlockPlaylist, prefix + QLatin1String("FontDecalHilight"));
  }

  // Asking for highlight styles here would log a bad FontSizeHilight for each of these boxes in a
  // theme that does not define them.
  ReadTextBox(v, kBlockMain, QStringLiteral("BlockMainInsertCoin"), false, &m.BlockMainInsertCoin);
  ReadTextBox(v, kBlockMain, QStringLiteral("BlockMainRemain"), false, &m.BlockMainRemain);
  ReadTextBox(v, kBlockMain, QStringLiteral("BlockMainInfosZoneLigne1"), false, &m.BlockMainInfosZoneLigne1);
  ReadTextBox(v, kBlockMain, QStringLiteral("BlockMainInfosZoneLigne2"), false, &m.BlockMainInfosZoneLigne2);
  ReadBlockRect(v, kBlockMain, QStringLiteral("BlockMainBtnPreview"), &m.BlockMainBtnPreview);
  ReadBlockRect(v, kBlockMain, QStringLiteral("BlockMainBtnStop"), &m.BlockMainBtnStop);
  ReadBlockRect(v, kBlockMain, QStringLiteral("BlockMainBtnPlay"), &m.BlockMainBtnPlay);
  ReadBlockRect(v, kBlockMain, QStringLiteral("BlockMainBtnPause"), &m.BlockMainBtnPause);
  ReadBlockRect(v, kBlockMain, QStringLiteral("BlockMainBtnNext"), &m.BlockMainBtnNext);

  ReadBlockRect(v, kBlockPlaylist, QStringLiteral("BlockPlaylistBtnDown"), &m.BlockPlaylistBtnDown);
  ReadBlockRect(v, kBlockPlaylist, QStringLiteral("BlockPlaylistBtnUp"), &m.BlockPlaylistBtnUp);
  ReadBlockRect(v, kBlockPlaylist, QStringLiteral("BlockPlaylistBtnRemove"), &m.BlockPlaylistBtnRemove);
  ReadBlockRect(v, kBlockPlaylist, QStringLiteral("BlockPlaylistBtnLoad"), &m.BlockPlaylistBtnLoad);
  ReadBlockRect(v, kBlockPlaylist, QStringLiteral("BlockPlaylistBtnSave"), &m.BlockPlaylistBtnSave);

  // N <= 0 would divide by zero in the page count, and cells past 10 are never read.
  const std::int16_t n = v.Number(kZoneList, QStringLiteral("ZoneListNbTracksParColonne"));
  // 0 becomes 1, 12 becomes 10, 6 stays. A missing key arrives as 0 and so yields two lines, one
  // from Number and one from the test below.
  m.ZoneListNbTracksParColonne =
      static_cast<std::int16_t>(std::clamp<int>(n, kMinTracksParColonne, kMaxTracksParColonne));
  if (m.ZoneListNbTracksParColonne != n)
    v.Log(QStringLiteral(" : theme.ini [zonelist] ZoneListNbTracksParColonne : %1 hors de %2 a %3, %4 utilise")
              .arg(n)
              .arg(kMinTracksParColonne)
              .arg(kMaxTracksParColonne)
              .arg(m.ZoneListNbTracksParColonne));

  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteNumSaisie"), QString(), &m.ZoneListPisteNumSaisie.Normal);
  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteNumSaisie"), kHilight, &m.ZoneListPisteNumSaisie.Hilight);
  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteNumPiste"), QString(), &m.ZoneListPisteNumPiste.Normal);
  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteNumPiste"), kHilight, &m.ZoneListPisteNumPiste.Hilight);
  // Title and artist interleave: both normal styles, then both highlight styles.
  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteTitreTitre"), QString(), &m.ZoneListPisteTitreTitre.Normal);
  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteTitreInterprete"), QString(),
           &m.ZoneListPisteTitreInterprete.Normal);
  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteTitreTitre"), kHilight, &m.ZoneListPisteTitreTitre.Hilight);
  ReadFont(v, kZoneList, QStringLiteral("ZoneListPisteTitreInterprete"), kHilight,
           &m.ZoneListPisteTitreInterprete.Hilight);

  ReadTextBox(v, kZoneCommand, QStringLiteral("BlockCommandListBoxTexte"), true, &m.BlockCommandListBoxTexte);
  ReadTextBox(v, kZoneCommand, QStringLiteral("BlockCommandListBoxChoiceTexte"), true,
              &m.BlockCommandListBoxChoiceTexte);
  ReadTextBox(v, kZoneCommand, QStringLiteral("BlockCommandBtnTexte"), true, &m.BlockCommandBtnTexte);
  // Success means the file was found; missing or bad keys do not change the result.
  return true;
}

bool LoadThemePositionPistes(const QString& themeFolder, ThemeModel* model) {
  LogLine(QStringLiteral(" : LoadThemePositionPistes"));
  const QString file = FindThemeIni(themeFolder);
  if (file.isEmpty()) return false;
  // A second reader, separate from the one in ReadThemeIni, so the cell keys form their own batch
  // in the log.
  ThemeValues v(file);
  // Element 0 is a filler that lets `side` index the array directly.
  const QString prefixes[] = {QString(), QStringLiteral("zonelistGauche"), QStringLiteral("zonelistDroite")};
  for (int side = 1; side <= 2; ++side) {
    for (int c = 1; c <= kZoneListCellsRead; ++c) {
      // Side 2, cell 7 gives "zonelistDroite7". A section that is absent altogether costs 20 log
      // lines, one for each number key; its two texts become "" silently.
      const QString section = prefixes[side] + QString::number(c);
      ZoneListCell& cell = model->ZoneListPiste[side][c];
      for (const CellKey& k : kCellKeys) {
        const QString key = QString::fromUtf16(k.key);
        if (k.number)
          cell.*k.number = v.Number(section, key);
        else
          cell.*k.text = v.Text(section, key);
      }
    }
  }
  return true;
}

}  // namespace melodeck
