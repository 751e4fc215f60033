/*
 * Checks ReadThemeIni, LoadThemePositionPistes, ParseThemeNumber and PageLetter against theme.ini
 * files written to a temporary folder. LayoutKeys and CellKeys pair INI keys with getters on the
 * model; FullTheme gives those keys predictable values, and the tests recompute the same values
 * from the same indexes to compare them with what was loaded. The position of a key in its table
 * is therefore shared state: the writing and the checking side must walk the tables in the same
 * order. The other tests write small INI texts by hand for one rule at a time, and LogCapture
 * shows which messages a load produced.
 */
#include "theme/theme_ini.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/log/log.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::LogCapture;
using test::TempFolder;

// Every layout key a load reads, in reading order, as theme authors know them.
const char kLayoutKeyNames[] = R"(
    ZoneListX ZoneListY ZoneListWidth
    ZoneListHeight ZoneListPageGaucheX ZoneListPageGaucheY
    ZoneListPageGaucheWidth ZoneListPageGaucheHeight ZoneListPageDroiteX
    ZoneListPageDroiteY ZoneListPageDroiteWidth ZoneListPageDroiteHeight
    BlockMainX BlockMainY BlockPlaylistX
    BlockPlaylistY BlockCommandX BlockCommandY
    ZoneListNavigationBackx ZoneListNavigationBackY ZoneListNavigationBackWidth
    ZoneListNavigationBackHeight ZoneListNavigationPreviewPagex ZoneListNavigationPreviewPageY
    ZoneListNavigationPreviewPageWidth ZoneListNavigationPreviewPageHeight ZoneListNavigationNextPagex
    ZoneListNavigationNextPageY ZoneListNavigationNextPageWidth ZoneListNavigationNextPageHeight
    BlockPlaylistPlaylistX BlockPlaylistPlaylistY BlockPlaylistPlaylistW
    BlockPlaylistPlaylistH BlockPlaylistPlaylistFont BlockPlaylistPlaylistFontSize
    BlockPlaylistPlaylistFontColor BlockPlaylistPlaylistFontDecal BlockPlaylistPlaylistFontHilight
    BlockPlaylistPlaylistFontSizeHilight BlockPlaylistPlaylistFontColorHilight BlockPlaylistPlaylistFontDecalHilight
    BlockMainInsertCoinX BlockMainInsertCoinY BlockMainInsertCoinW
    BlockMainInsertCoinH BlockMainInsertCoinFont BlockMainInsertCoinFontSize
    BlockMainInsertCoinFontColor BlockMainRemainX BlockMainRemainY
    BlockMainRemainW BlockMainRemainH BlockMainRemainFont
    BlockMainRemainFontSize BlockMainRemainFontColor BlockMainInfosZoneLigne1X
    BlockMainInfosZoneLigne1Y BlockMainInfosZoneLigne1W BlockMainInfosZoneLigne1H
    BlockMainInfosZoneLigne1Font BlockMainInfosZoneLigne1FontSize BlockMainInfosZoneLigne1FontColor
    BlockMainInfosZoneLigne2X BlockMainInfosZoneLigne2Y BlockMainInfosZoneLigne2W
    BlockMainInfosZoneLigne2H BlockMainInfosZoneLigne2Font BlockMainInfosZoneLigne2FontSize
    BlockMainInfosZoneLigne2FontColor BlockMainBtnPreviewX BlockMainBtnPreviewY
    BlockMainBtnPreviewW BlockMainBtnPreviewH BlockMainBtnStopX
    BlockMainBtnStopY BlockMainBtnStopW BlockMainBtnStopH
    BlockMainBtnPlayX BlockMainBtnPlayY BlockMainBtnPlayW
    BlockMainBtnPlayH BlockMainBtnPauseX BlockMainBtnPauseY
    BlockMainBtnPauseW BlockMainBtnPauseH BlockMainBtnNextX
    BlockMainBtnNextY BlockMainBtnNextW BlockMainBtnNextH
    BlockPlaylistBtnDownX BlockPlaylistBtnDownY BlockPlaylistBtnDownW
    BlockPlaylistBtnDownH BlockPlaylistBtnUpX BlockPlaylistBtnUpY
    BlockPlaylistBtnUpW BlockPlaylistBtnUpH BlockPlaylistBtnRemoveX
    BlockPlaylistBtnRemoveY BlockPlaylistBtnRemoveW BlockPlaylistBtnRemoveH
    BlockPlaylistBtnLoadX BlockPlaylistBtnLoadY BlockPlaylistBtnLoadW
    BlockPlaylistBtnLoadH BlockPlaylistBtnSaveX BlockPlaylistBtnSaveY
    BlockPlaylistBtnSaveW BlockPlaylistBtnSaveH ZoneListNbTracksParColonne
    ZoneListPisteNumSaisieFont ZoneListPisteNumSaisieFontSize ZoneListPisteNumSaisieFontColor
    ZoneListPisteNumSaisieFontHilight ZoneListPisteNumSaisieFontSizeHilight ZoneListPisteNumSaisieFontColorHilight
    ZoneListPisteNumPisteFont ZoneListPisteNumPisteFontSize ZoneListPisteNumPisteFontColor
    ZoneListPisteNumPisteFontHilight ZoneListPisteNumPisteFontSizeHilight ZoneListPisteNumPisteFontColorHilight
    ZoneListPisteTitreTitreFont ZoneListPisteTitreTitreFontSize ZoneListPisteTitreTitreFontColor
    ZoneListPisteTitreInterpreteFont ZoneListPisteTitreInterpreteFontSize ZoneListPisteTitreInterpreteFontColor
    ZoneListPisteTitreTitreFontHilight ZoneListPisteTitreTitreFontSizeHilight ZoneListPisteTitreTitreFontColorHilight
    ZoneListPisteTitreInterpreteFontHilight ZoneListPisteTitreInterpreteFontSizeHilight ZoneListPisteTitreInterpreteFontColorHilight
    BlockCommandListBoxTexteX BlockCommandListBoxTexteY BlockCommandListBoxTexteW
    BlockCommandListBoxTexteH BlockCommandListBoxTexteFont BlockCommandListBoxTexteFontSize
    BlockCommandListBoxTexteFontColor BlockCommandListBoxTexteFontHilight BlockCommandListBoxTexteFontSizeHilight
    BlockCommandListBoxTexteFontColorHilight BlockCommandListBoxChoiceTexteX BlockCommandListBoxChoiceTexteY
    BlockCommandListBoxChoiceTexteW BlockCommandListBoxChoiceTexteH BlockCommandListBoxChoiceTexteFont
    BlockCommandListBoxChoiceTexteFontSize BlockCommandListBoxChoiceTexteFontColor BlockCommandListBoxChoiceTexteFontHilight
    BlockCommandListBoxChoiceTexteFontSizeHilight BlockCommandListBoxChoiceTexteFontColorHilight BlockCommandBtnTexteX
    BlockCommandBtnTexteY BlockCommandBtnTexteW BlockCommandBtnTexteH
    BlockCommandBtnTexteFont BlockCommandBtnTexteFontSize BlockCommandBtnTexteFontColor
    BlockCommandBtnTexteFontHilight BlockCommandBtnTexteFontSizeHilight BlockCommandBtnTexteFontColorHilight
)";

QStringList LayoutKeyNames() {
  // The raw string starts and ends with a line break, so without SkipEmptyParts the list would
  // hold an empty first and last name and could not equal the table's keys.
  return QString::fromLatin1(kLayoutKeyNames).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// "origin" stands for whichever of [horitontal] and [vertical] the orientation picks.
const QString kOrigin = QStringLiteral("origin");

// One layout key and the way to read its member back. The getter returns text for numbers too, so
// a single comparison serves both kinds; the text flag decides which sort of value is written and
// what a missing key must leave behind, "" or "0".
struct KeyDef {
  QString section;
  QString key;
  bool text;
  std::function<QString(const ThemeModel&)> get;
};

using Rect = std::function<const ButtonRect&(const ThemeModel&)>;
using Font = std::function<const FontStyle&(const ThemeModel&)>;
using Box = std::function<const TextBoxStyle&(const ThemeModel&)>;

// The key table of the test, written from the member side: which key lands in which member.
class KeyTable {
 public:
  // Wraps an integer getter so that it yields decimal text. The inner lambda holds its own copy of
  // the getter, because the parameter is gone by the time the entry is used.
  void Number(const QString& sec, const QString& key, std::function<int(const ThemeModel&)> get) {
    keys.push_back({sec, key, false, [get](const ThemeModel& m) { return QString::number(get(m)); }});
  }
  void Text(const QString& sec, const QString& key, std::function<QString(const ThemeModel&)> get) {
    keys.push_back({sec, key, true, std::move(get)});
  }
  // Adds four entries in the fixed order X, Y, W, H, so the suffixes must hold at least four names
  // in that order. They are passed in because zonelist keys end in Width and Height while block
  // keys end in W and H.
  void RectKeys(const QString& sec, const QString& prefix, const QStringList& suffixes, Rect r) {
    Number(sec, prefix + suffixes[0], [r](const ThemeModel& m) { return r(m).X; });
    Number(sec, prefix + suffixes[1], [r](const ThemeModel& m) { return r(m).Y; });
    Number(sec, prefix + suffixes[2], [r](const ThemeModel& m) { return r(m).W; });
    Number(sec, prefix + suffixes[3], [r](const ThemeModel& m) { return r(m).H; });
  }
  // The X suffix is a parameter because the three navigation rectangles spell it as a small x,
  // while the ZoneList rectangle uses a capital. The names are compared exactly with
  // kLayoutKeyNames, so the spelling counts here even though a load ignores case.
  void ZoneRect(const QString& prefix, const QString& x, Rect r) {
    RectKeys("zonelist", prefix, {x, "Y", "Width", "Height"}, std::move(r));
  }
  void BlockRect(const QString& sec, const QString& prefix, Rect r) {
    RectKeys(sec, prefix, {"X", "Y", "W", "H"}, std::move(r));
  }
  // Puts the suffix after the property, not after the prefix: "BlockCommandBtnTexte" with
  // "Hilight" gives BlockCommandBtnTexteFontHilight, then ...FontSizeHilight and
  // ...FontColorHilight. Size is the one number among the three.
  void FontKeys(const QString& sec, const QString& prefix, const QString& suffix, Font f) {
    Text(sec, prefix + "Font" + suffix, [f](const ThemeModel& m) { return f(m).Font; });
    Number(sec, prefix + "FontSize" + suffix, [f](const ThemeModel& m) { return f(m).FontSize; });
    Text(sec, prefix + "FontColor" + suffix, [f](const ThemeModel& m) { return f(m).FontColor; });
  }
  // Adds seven entries, or ten with the highlighted font. A box without highlight keys must pass
  // false, or the table would hold names that are not in kLayoutKeyNames.
  void TextBox(const QString& sec, const QString& prefix, bool hilight, Box b) {
    // The return type is spelled out so that the lambda hands back a reference into the model.
    // Left to deduction it would return a copy, and the reference that Rect promises would dangle.
    BlockRect(sec, prefix, [b](const ThemeModel& m) -> const ButtonRect& { return b(m).Box; });
    FontKeys(sec, prefix, "", [b](const ThemeModel& m) -> const FontStyle& { return b(m).Normal; });
    if (hilight)
      FontKeys(sec, prefix, "Hilight", [b](const ThemeModel& m) -> const FontStyle& { return b(m).Hilight; });
  }

  std::vector<KeyDef> keys;
};

// These four macros turn a member path into a getter; the path may be dotted, as in
// BlockPlaylistPlaylist.Box. The explicit reference return types of the first three matter for the
// same reason as in TextBox: std::function would otherwise return a reference to a temporary.
#define RECT(member) [](const ThemeModel& m) -> const ButtonRect& { return m.member; }
#define BOX(member) [](const ThemeModel& m) -> const TextBoxStyle& { return m.member; }
#define FONT(member) [](const ThemeModel& m) -> const FontStyle& { return m.member; }
#define NUM(member) [](const ThemeModel& m) -> int { return m.member; }

// Builds the table in the order of kLayoutKeyNames. An entry's index also goes into its value in
// LayoutValue, so moving a line shifts the expected values of the entries after it; FullTheme and
// the tests stay in step because both call this function.
std::vector<KeyDef> LayoutKeys() {
  KeyTable t;
  t.ZoneRect("ZoneList", "X", RECT(ZoneListRect));
  // Page index 0 is Gauche and 1 is Droite, unlike the cells, whose sides are numbered 1 and 2.
  const char* pages[2] = {"ZoneListPageGauche", "ZoneListPageDroite"};
  for (int p = 0; p < 2; ++p) {
    // p is captured by value, since the getters are called long after the loop variable has ended.
    t.Number("zonelist", QString(pages[p]) + "X", [p](const ThemeModel& m) { return m.ZoneListPageX[p]; });
    t.Number("zonelist", QString(pages[p]) + "Y", [p](const ThemeModel& m) { return m.ZoneListPageY[p]; });
    t.Number("zonelist", QString(pages[p]) + "Width", [p](const ThemeModel& m) { return m.ZoneListPageWidth[p]; });
    t.Number("zonelist", QString(pages[p]) + "Height", [p](const ThemeModel& m) { return m.ZoneListPageHeight[p]; });
  }
  // The six origin entries have indexes 12 to 17, after four ZoneList keys and eight page keys.
  // BlockMainX is thus written as 1012 for horizontal and 2012 for vertical.
  t.Number(kOrigin, "BlockMainX", NUM(BlockMainX));
  t.Number(kOrigin, "BlockMainY", NUM(BlockMainY));
  t.Number(kOrigin, "BlockPlaylistX", NUM(BlockPlaylistX));
  t.Number(kOrigin, "BlockPlaylistY", NUM(BlockPlaylistY));
  t.Number(kOrigin, "BlockCommandX", NUM(BlockCommandX));
  t.Number(kOrigin, "BlockCommandY", NUM(BlockCommandY));
  t.ZoneRect("ZoneListNavigationBack", "x", RECT(ZoneListNavigationBack));
  t.ZoneRect("ZoneListNavigationPreviewPage", "x", RECT(ZoneListNavigationPreviewPage));
  t.ZoneRect("ZoneListNavigationNextPage", "x", RECT(ZoneListNavigationNextPage));

  const QString pl = "BlockPlaylist";
  // Spelled out instead of using TextBox because a FontDecal key follows each of the two font
  // groups, and the order must match the list of names.
  t.BlockRect(pl, "BlockPlaylistPlaylist", RECT(BlockPlaylistPlaylist.Box));
  t.FontKeys(pl, "BlockPlaylistPlaylist", "", FONT(BlockPlaylistPlaylist.Normal));
  t.Number(pl, "BlockPlaylistPlaylistFontDecal", NUM(BlockPlaylistPlaylist.FontDecal));
  t.FontKeys(pl, "BlockPlaylistPlaylist", "Hilight", FONT(BlockPlaylistPlaylist.Hilight));
  t.Number(pl, "BlockPlaylistPlaylistFontDecalHilight", NUM(BlockPlaylistPlaylist.FontDecalHilight));

  const QString mn = "BlockMain";
  t.TextBox(mn, "BlockMainInsertCoin", false, BOX(BlockMainInsertCoin));
  t.TextBox(mn, "BlockMainRemain", false, BOX(BlockMainRemain));
  t.TextBox(mn, "BlockMainInfosZoneLigne1", false, BOX(BlockMainInfosZoneLigne1));
  t.TextBox(mn, "BlockMainInfosZoneLigne2", false, BOX(BlockMainInfosZoneLigne2));
  t.BlockRect(mn, "BlockMainBtnPreview", RECT(BlockMainBtnPreview));
  t.BlockRect(mn, "BlockMainBtnStop", RECT(BlockMainBtnStop));
  t.BlockRect(mn, "BlockMainBtnPlay", RECT(BlockMainBtnPlay));
  t.BlockRect(mn, "BlockMainBtnPause", RECT(BlockMainBtnPause));
  t.BlockRect(mn, "BlockMainBtnNext", RECT(BlockMainBtnNext));

  // Comes back to the BlockPlaylist section after BlockMain. IniText gathers both runs of keys
  // under one header, so the generated file still has a single [BlockPlaylist].
  t.BlockRect(pl, "BlockPlaylistBtnDown", RECT(BlockPlaylistBtnDown));
  t.BlockRect(pl, "BlockPlaylistBtnUp", RECT(BlockPlaylistBtnUp));
  t.BlockRect(pl, "BlockPlaylistBtnRemove", RECT(BlockPlaylistBtnRemove));
  t.BlockRect(pl, "BlockPlaylistBtnLoad", RECT(BlockPlaylistBtnLoad));
  t.BlockRect(pl, "BlockPlaylistBtnSave", RECT(BlockPlaylistBtnSave));

  // The fixture's N must stay within 1..10 to be stored as written: see ReadsEveryKey.
  t.Number("zonelist", "ZoneListNbTracksParColonne", NUM(ZoneListNbTracksParColonne));
  t.FontKeys("zonelist", "ZoneListPisteNumSaisie", "", FONT(ZoneListPisteNumSaisie.Normal));
  t.FontKeys("zonelist", "ZoneListPisteNumSaisie", "Hilight", FONT(ZoneListPisteNumSaisie.Hilight));
  t.FontKeys("zonelist", "ZoneListPisteNumPiste", "", FONT(ZoneListPisteNumPiste.Normal));
  t.FontKeys("zonelist", "ZoneListPisteNumPiste", "Hilight", FONT(ZoneListPisteNumPiste.Hilight));
  // The two normal fonts come before the two highlighted ones here, unlike the pairs above,
  // because the list of names has them in that order.
  t.FontKeys("zonelist", "ZoneListPisteTitreTitre", "", FONT(ZoneListPisteTitreTitre.Normal));
  t.FontKeys("zonelist", "ZoneListPisteTitreInterprete", "", FONT(ZoneListPisteTitreInterprete.Normal));
  t.FontKeys("zonelist", "ZoneListPisteTitreTitre", "Hilight", FONT(ZoneListPisteTitreTitre.Hilight));
  t.FontKeys("zonelist", "ZoneListPisteTitreInterprete", "Hilight", FONT(ZoneListPisteTitreInterprete.Hilight));

  // The section is called zonecommand although its keys start with BlockCommand, so a section name
  // cannot be derived from a key's prefix.
  const QString zc = "zonecommand";
  t.TextBox(zc, "BlockCommandListBoxTexte", true, BOX(BlockCommandListBoxTexte));
  t.TextBox(zc, "BlockCommandListBoxChoiceTexte", true, BOX(BlockCommandListBoxChoiceTexte));
  t.TextBox(zc, "BlockCommandBtnTexte", true, BOX(BlockCommandBtnTexte));
  return t.keys;
}

// The pointer in key refers to a string literal made by CELLNUM or CELLTEXT, so it stays valid for
// the whole run.
struct CellKeyDef {
  const char* key;
  std::function<QString(const ZoneListCell&)> get;
};

// The key text is made from the member name itself, so a cell key and its member cannot drift
// apart here. It also means that a cell member must be named exactly like its INI key.
#define CELLNUM(f)                                                 \
  {                                                                \
#f, [](const ZoneListCell& c) { return QString::number(c.f); } \
  }
#define CELLTEXT(f)                               \
  {                                               \
#f, [](const ZoneListCell& c) { return c.f; } \
  }

// Built on the first call and then shared by reference. A key's position is the k of CellValue, so
// a reordering changes the values written and the values expected together.
const std::vector<CellKeyDef>& CellKeys() {
  static const std::vector<CellKeyDef> keys = {
      CELLNUM(ZoneListPisteNumSaisieX), CELLNUM(ZoneListPisteNumSaisieY),       CELLNUM(ZoneListPisteNumSaisieW),
      CELLNUM(ZoneListPisteNumSaisieH), CELLTEXT(ZoneListPisteNumSaisieLibele), CELLTEXT(ZoneListPisteNumSaisieKeys),
      CELLNUM(ZoneListPisteNumPisteX),  CELLNUM(ZoneListPisteNumPisteY),        CELLNUM(ZoneListPisteNumPisteW),
      CELLNUM(ZoneListPisteNumPisteH),  CELLNUM(ZoneListPisteCoverX),           CELLNUM(ZoneListPisteCoverY),
      CELLNUM(ZoneListPisteCoverW),     CELLNUM(ZoneListPisteCoverH),           CELLNUM(ZoneListPisteTitreX),
      CELLNUM(ZoneListPisteTitreY),     CELLNUM(ZoneListPisteTitreW),           CELLNUM(ZoneListPisteTitreH),
      CELLNUM(ZoneListPisteHilightX),   CELLNUM(ZoneListPisteHilightY),         CELLNUM(ZoneListPisteHilightW),
      CELLNUM(ZoneListPisteHilightH),
  };
  return keys;
}

QString CellSection(int side, int cell) {
  return QString(side == 1 ? "zonelistGauche" : "zonelistDroite") + QString::number(cell);
}

// An INI text built section by section, sections in order of first use.
class IniText {
 public:
  // Appends without looking for an earlier line, so setting the same key twice leaves two lines in
  // the section. The order is kept apart because the map sorts its sections by name.
  void Set(const QString& section, const QString& key, const QString& value) {
    if (!lines_.count(section)) order_.push_back(section);
    lines_[section] += key + "=" + value + "\r\n";
  }
  QByteArray Bytes() const {
    QString out;
    for (const QString& s : order_) out += "[" + s + "]\r\n" + lines_.at(s);
    return out.toUtf8();
  }

 private:
  std::vector<QString> order_;
  std::map<QString, QString> lines_;
};

// Distinct values for every key: numbers 1000 + index (2000 + index under [vertical]),
// texts that look like what a theme holds.
QString LayoutValue(const KeyDef& k, int index, bool vertical) {
  // The general rule would give this key 1110, since 110 keys precede it, and the load would bring
  // that down to 10. A value within 1 to 10 comes back unchanged.
  if (k.key == "ZoneListNbTracksParColonne") return "7";
  if (!k.text) return QString::number((vertical ? 2000 : 1000) + index);
  // Must be tested before the fallback, which would otherwise give colours a face name.
  // BlockPlaylistPlaylistFont has index 34 and becomes "Face 34 Bold"; its FontColor has index 36
  // and becomes "36,128,64".
  if (k.key.contains("FontColor")) return QString("%1,128,64").arg(index);
  return QString("Face %1 Bold").arg(index);
}

// Gives a number that no other cell key shares: k stays below 30 and cell * 30 + k below 1000, so
// the parts cannot overlap. Side 2, cell 3, ZoneListPisteCoverX (k = 10) gives 10000 + 2000 + 90 +
// 10 = 12100. The largest is 12321, well inside 16 bits, so nothing is clamped.
QString CellValue(int side, int cell, int k) {
  const QString key = CellKeys()[size_t(k)].key;
  if (key.endsWith("Libele")) return QString("[AP]%1-%2").arg(side).arg(cell);
  if (key.endsWith("Keys")) return QString("33|%1|%2").arg(47 + cell).arg(side == 1 ? 65 : 66);
  return QString::number(10000 + side * 1000 + cell * 30 + k);
}

QByteArray FullTheme() {
  IniText ini;
  const std::vector<KeyDef> keys = LayoutKeys();
  for (int i = 0; i < int(keys.size()); ++i) {
    const KeyDef& k = keys[size_t(i)];
    // Writes an origin key to both sections with different values, so a load that picks the wrong
    // section shows up as a value 1000 off.
    if (k.section == kOrigin) {
      ini.Set("horitontal", k.key, LayoutValue(k, i, false));
      ini.Set("vertical", k.key, LayoutValue(k, i, true));
    } else {
      ini.Set(k.section, k.key, LayoutValue(k, i, false));
    }
  }
  for (int side = 1; side <= 2; ++side)
    for (int cell = 1; cell <= 10; ++cell)
      for (int k = 0; k < int(CellKeys().size()); ++k)
        ini.Set(CellSection(side, cell), CellKeys()[size_t(k)].key, CellValue(side, cell, k));
  return ini.Bytes();
}

// Google Test builds a new fixture for each test, so the themes one test writes are not shared
// with another.
class ThemeIniTest : public ::testing::Test {
 protected:
  // Writes the INI text and returns the theme's folder, which is what the load functions take.
  // Tests that need two themes at once must pass different names, since the default name leads to
  // the same path each time.
  QString Theme(const QByteArray& ini, const QString& name = "test", const QString& file = "theme.ini") {
    dir_.write("themes/" + name + "/" + file, ini);
    return dir_.file("themes/" + name);
  }
  TempFolder dir_;
};

// Compares names and order with the written-out list. The separate count of 165 notices a key
// dropped from both lists, which equality alone would let through.
TEST(ThemeKeyTable, CoversEveryKeyAuthorsWrite) {
  QStringList keys;
  for (const KeyDef& k : LayoutKeys()) keys.append(k.key);
  EXPECT_EQ(keys, LayoutKeyNames());
  EXPECT_EQ(keys.size(), 165);
}

TEST_F(ThemeIniTest, ReadsEveryKeyIntoItsMemberForBothOrientations) {
  const QString folder = Theme(FullTheme());
  const std::vector<KeyDef> keys = LayoutKeys();
  // Both rounds read the same folder, with a new model and a new capture each time, so nothing
  // from the first round can hide a miss in the second.
  for (const char* orientation : {"horizontal", "vertical"}) {
    SCOPED_TRACE(orientation);
    const bool vertical = QString(orientation) == "vertical";
    LogCapture log;
    ThemeModel m;
    ASSERT_TRUE(ReadThemeIni(folder, orientation, &m));
    for (int i = 0; i < int(keys.size()); ++i) {
      const KeyDef& k = keys[size_t(i)];
      // Only origin keys depend on the orientation; for the rest the vertical flag must be false,
      // or the expected number would be 2000 + index instead of the 1000 + index written.
      EXPECT_EQ(k.get(m), LayoutValue(k, i, vertical && k.section == kOrigin)) << k.key;
    }
    // Comparing the whole list also proves that a complete theme causes no complaint about any
    // key.
    EXPECT_EQ(log.Messages(), QStringList{vertical ? " : Mode Vertical" : " : Mode Horizontal"});
  }
}

TEST_F(ThemeIniTest, ReadsEveryCellIntoItsSideAndNumber) {
  const QString folder = Theme(FullTheme());
  ThemeModel m;
  m.ZoneListPiste[1][11].ZoneListPisteNumSaisieLibele = "A10";  // a default the painter gave
  LogCapture log;
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  for (int side = 1; side <= 2; ++side)
    for (int cell = 1; cell <= 10; ++cell)
      for (int k = 0; k < int(CellKeys().size()); ++k)
        EXPECT_EQ(CellKeys()[size_t(k)].get(m.ZoneListPiste[side][cell]), CellValue(side, cell, k))
            << CellSection(side, cell).toStdString() << " " << CellKeys()[size_t(k)].key;
  // Index 0 and cells past 10 are never written.
  EXPECT_EQ(m.ZoneListPiste[0][1], ZoneListCell{});
  // A default-built cell is the yardstick for "not written": index 0 exists in the array but has
  // no section in the file, and index 11 lies past the last cell read.
  EXPECT_EQ(m.ZoneListPiste[1][0], ZoneListCell{});
  EXPECT_EQ(m.ZoneListPiste[2][11], ZoneListCell{});
  EXPECT_EQ(m.ZoneListPiste[1][11].ZoneListPisteNumSaisieLibele, "A10");
  EXPECT_EQ(log.Messages(), QStringList{" : LoadThemePositionPistes"});
}

// The origin section is [horitontal], spelled that way, and a correctly spelled [horizontal] is
// ignored. Only the exact text "horizontal" selects it: an empty, unknown or capitalised
// orientation falls back to vertical, even though section and key names ignore case.
TEST_F(ThemeIniTest, OrientationPicksTheOriginSection) {
  const QString folder = Theme(
      "[horitontal]\nBlockMainX=1\n[vertical]\nBlockMainX=2\n[horizontal]\nBlockMainX=3\n[zonelist]\n"
      "ZoneListNbTracksParColonne=5\n");
  struct Case {
    const char* orientation;
    int x;
    const char* log;
  };
  for (const Case& c : {Case{"horizontal", 1, " : Mode Horizontal"}, Case{"vertical", 2, " : Mode Vertical"},
                        Case{"", 2, " : Mode Vertical"}, Case{"sideways", 2, " : Mode Vertical"},
                        Case{"Horizontal", 2, " : Mode Vertical"}}) {
    SCOPED_TRACE(c.orientation);
    LogCapture log;
    ThemeModel m;
    ASSERT_TRUE(ReadThemeIni(folder, c.orientation, &m));
    EXPECT_EQ(m.BlockMainX, c.x);
    // Filtered because the theme gives only two of the keys a load reads, so complaints about
    // missing numbers are captured as well.
    EXPECT_EQ(log.Messages().filter(" : Mode "), QStringList{c.log});
  }
}

TEST_F(ThemeIniTest, ModeLineFollowsTheThemeLineWhateverTheBadKeys) {
  // The loader logs the theme's name just before; the orientation must be the next line,
  // also when keys read before the origins are bad.
  const QString folder = Theme("[zonelist]\nZoneListX=abc\nZoneListPageDroiteY=\n");
  LogCapture log;
  ThemeModel m;
  ASSERT_TRUE(ReadThemeIni(folder, "horizontal", &m));
  const QStringList messages = log.Messages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.first(), " : Mode Horizontal");
  // The complaint is still logged, just not first, although ZoneListX comes before the origins in
  // key order.
  EXPECT_EQ(log.Count("[zonelist] ZoneListX : nombre invalide \"abc\""), 1);
}

TEST_F(ThemeIniTest, OriginsUnderAMisspeltSectionAreMissingInBothOrientations) {
  const QString folder = Theme("[horizontal]\nBlockMainX=3\nBlockCommandY=4\n");
  for (const char* orientation : {"horizontal", "vertical"}) {
    ThemeModel m;
    // A non-zero start tells the two outcomes apart: a missing key stores 0 and does not leave the
    // old value in place.
    m.BlockMainX = 99;
    ASSERT_TRUE(ReadThemeIni(folder, orientation, &m));
    EXPECT_EQ(m.BlockMainX, 0);
    EXPECT_EQ(m.BlockCommandY, 0);
  }
}

// Covers section names, key names and the file name, written here as Theme.INI. The values keep
// their case, as the font "Arial" shows.
TEST_F(ThemeIniTest, NamesMatchWithoutRegardToCase) {
  const QString folder = Theme(
      "[ZONELIST]\nZoneListNavigationBackX=12\nzonelistnavigationbacky=13\nZONELISTNBTRACKSPARCOLONNE=4\n"
      "[blockmain]\nBLOCKMAININSERTCOINFONT=Arial\n"
      "[ZoneListGauche3]\nzonelistpistehilightw=77\nZONELISTPISTENUMSAISIEKEYS=65|51\n",
      "test", "Theme.INI");
  ThemeModel m;
  ASSERT_TRUE(ReadThemeIni(folder, "vertical", &m));
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  EXPECT_EQ(m.ZoneListNavigationBack.X, 12);
  EXPECT_EQ(m.ZoneListNavigationBack.Y, 13);
  EXPECT_EQ(m.ZoneListNbTracksParColonne, 4);
  EXPECT_EQ(m.BlockMainInsertCoin.Normal.Font, "Arial");
  EXPECT_EQ(m.ZoneListPiste[1][3].ZoneListPisteHilightW, 77);
  EXPECT_EQ(m.ZoneListPiste[1][3].ZoneListPisteNumSaisieKeys, "65|51");
}

// A key counts only in its own section. The cover position given for zonelistGauche1 must not
// reach zonelistDroite1, which has keys of the same names.
TEST_F(ThemeIniTest, KeyUnderAnotherSectionIsNotFound) {
  const QString folder = Theme(
      "[BlockPlaylist]\nBlockMainBtnPreviewX=5\n[zonelist]\nBlockPlaylistBtnUpW=6\n"
      "[zonelistDroite1]\nZoneListX=7\n[zonelistGauche1]\nZoneListPisteCoverX=8\n");
  ThemeModel m;
  ASSERT_TRUE(ReadThemeIni(folder, "vertical", &m));
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  EXPECT_EQ(m.BlockMainBtnPreview.X, 0);
  EXPECT_EQ(m.BlockPlaylistBtnUp.W, 0);
  EXPECT_EQ(m.ZoneListRect.X, 0);
  EXPECT_EQ(m.ZoneListPiste[2][1].ZoneListPisteCoverX, 0);
  EXPECT_EQ(m.ZoneListPiste[1][1].ZoneListPisteCoverX, 8);
}

// Spaces and tabs are removed at both ends but kept inside, so "Comic  Sans" keeps its double
// space and "1, 2 ,3" stays unparsed text. Text longer than 254 characters is cut to that length,
// and numbers are trimmed before they are parsed.
TEST_F(ThemeIniTest, TextValuesAreTrimmedAndCut) {
  const QString longName = QString(300, u'n');
  const QString folder =
      Theme(("[BlockMain]\nBlockMainRemainFont=  Comic  Sans \t\nBlockMainRemainFontColor= 1, 2 ,3 \n"
             "BlockMainInsertCoinFont=" +
             longName +
             "\n[zonelistGauche1]\n"
             "ZoneListPisteNumSaisieLibele=   [AP]1  \nZoneListPisteNumSaisieKeys= 33|49 \n"
             "ZoneListPisteTitreX=  120  \n")
                .toUtf8());
  ThemeModel m;
  ASSERT_TRUE(ReadThemeIni(folder, "vertical", &m));
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  EXPECT_EQ(m.BlockMainRemain.Normal.Font, "Comic  Sans");
  EXPECT_EQ(m.BlockMainRemain.Normal.FontColor, "1, 2 ,3");
  EXPECT_EQ(m.BlockMainInsertCoin.Normal.Font, longName.left(254));
  EXPECT_EQ(m.ZoneListPiste[1][1].ZoneListPisteNumSaisieLibele, "[AP]1");
  EXPECT_EQ(m.ZoneListPiste[1][1].ZoneListPisteNumSaisieKeys, "33|49");
  EXPECT_EQ(m.ZoneListPiste[1][1].ZoneListPisteTitreX, 120);
}

TEST_F(ThemeIniTest, EveryMemberIsOverwrittenAndEveryBadNumberLoggedOnce) {
  // A model as another theme left it, then a theme.ini that gives almost nothing.
  ThemeModel m;
  // The full theme fills the members with non-empty values, so one that the second load skips
  // would still show its old value.
  ASSERT_TRUE(ReadThemeIni(Theme(FullTheme(), "full"), "horizontal", &m));
  ASSERT_TRUE(LoadThemePositionPistes(dir_.file("themes/full"), &m));
  const QString folder = Theme(
      "[zonelist]\nZoneListX=\nZoneListY=abc\nZoneListWidth=40000\nZoneListHeight=-40000\n"
      "ZoneListPageGaucheX=12.5\nZoneListPageDroiteX=-5\nZoneListPisteNumSaisieFont=\n"
      "[zonelistGauche2]\nZoneListPisteCoverW=1e3\n");
  LogCapture log;
  ASSERT_TRUE(ReadThemeIni(folder, "horizontal", &m));
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));

  // One line per kind of input: empty and non-numeric give 0, 40000 and -40000 stop at the 16-bit
  // limits, 12.5 becomes 12, and -5 is kept because negative positions are valid.
  EXPECT_EQ(m.ZoneListRect.X, 0);
  EXPECT_EQ(m.ZoneListRect.Y, 0);
  EXPECT_EQ(m.ZoneListRect.W, 32767);
  EXPECT_EQ(m.ZoneListRect.H, -32768);
  EXPECT_EQ(m.ZoneListPageX[0], 12);
  EXPECT_EQ(m.ZoneListPageX[1], -5);
  // The key is missing, so it is first read as 0 and then raised to 1, the lowest count allowed.
  // That is two steps and two messages: an invalid number and a value outside 1 to 10.
  EXPECT_EQ(m.ZoneListNbTracksParColonne, 1);
  const std::vector<KeyDef> keys = LayoutKeys();
  int numberKeys = 0;
  // Keys that end up with something other than 0. ZoneListX and ZoneListY are in the file but left
  // out of this list, because their bad values must give 0 like a missing key.
  const QStringList given = {"ZoneListWidth", "ZoneListHeight", "ZoneListPageGaucheX", "ZoneListPageDroiteX",
                             "ZoneListNbTracksParColonne"};
  for (const KeyDef& k : keys) {
    numberKeys += k.text ? 0 : 1;
    if (!given.contains(k.key)) {
      EXPECT_EQ(k.get(m), k.text ? "" : "0") << k.key;
    }
  }
  for (int side = 1; side <= 2; ++side)
    for (int cell = 1; cell <= 10; ++cell) EXPECT_EQ(m.ZoneListPiste[side][cell], ZoneListCell{});

  // Each bad number names its key once: all number keys but the two good page keys, two of
  // them out of range; the cells' 20 number keys of 20 sections.
  EXPECT_EQ(log.Count(" : nombre invalide "), numberKeys - 2 - 2 + 20 * 20);
  EXPECT_EQ(log.Count(" : nombre hors limites "), 2);
  EXPECT_EQ(log.Count("[zonelist] ZoneListY : nombre invalide \"abc\", 0 utilise"), 1);
  EXPECT_EQ(log.Count("[zonelist] ZoneListX : nombre invalide \"\", 0 utilise"), 1);
  EXPECT_EQ(log.Count("[zonelist] ZoneListWidth : nombre hors limites \"40000\", 32767 utilise"), 1);
  // The section that was not selected is not read at all, so its missing keys cause no messages.
  EXPECT_EQ(log.Count("[vertical]"), 0);
  EXPECT_EQ(log.Count("[horitontal] BlockCommandY : nombre invalide"), 1);
  EXPECT_EQ(log.Count("[zonelistGauche2] ZoneListPisteCoverW : nombre invalide \"1e3\""), 1);
  EXPECT_EQ(log.Count("[zonelistDroite10] ZoneListPisteHilightH : nombre invalide"), 1);
  EXPECT_EQ(log.Count("ZoneListNbTracksParColonne : 0 hors de 1 a 10, 1 utilise"), 1);
  // Texts may be empty: no text key is logged.
  EXPECT_EQ(log.Count("Font : "), 0);
  // The colon is part of the pattern so that FontSizeHilight, a number key that is logged here,
  // does not match.
  EXPECT_EQ(log.Count("FontHilight : "), 0);
  EXPECT_EQ(log.Count("FontColor"), 0);
  EXPECT_EQ(log.Count("Libele"), 0);
  EXPECT_EQ(log.Count("Keys"), 0);
}

// Values outside 1 to 10 are stored as the nearest limit, and the message names both: 12 gives "12
// hors de 1 a 10, 10 utilise". The limits themselves are accepted silently.
TEST_F(ThemeIniTest, CellsPerPageKeptWithinOneToTen) {
  struct Case {
    const char* value;
    int stored;
    bool logged;
  };
  int n = 0;
  for (const Case& c : {Case{"6", 6, false}, Case{"1", 1, false}, Case{"10", 10, false}, Case{"12", 10, true},
                        Case{"0", 1, true}, Case{"-3", 1, true}, Case{"100", 10, true}}) {
    SCOPED_TRACE(c.value);
    // n gives every case a folder of its own, n0 to n6, so no case depends on a file being
    // replaced.
    const QString folder =
        Theme(QByteArray("[zonelist]\nZoneListNbTracksParColonne=") + c.value + "\n", QString("n%1").arg(n++));
    LogCapture log;
    ThemeModel m;
    ASSERT_TRUE(ReadThemeIni(folder, "vertical", &m));
    EXPECT_EQ(m.ZoneListNbTracksParColonne, c.stored);
    EXPECT_EQ(
        log.Count(QString("ZoneListNbTracksParColonne : %1 hors de 1 a 10, %2 utilise").arg(c.value).arg(c.stored)),
        c.logged ? 1 : 0);
  }
}

// The count per page does not limit how many cell sections are read: with 6 per page, cells 7 to
// 10 still get their values, 77 to 110.
TEST_F(ThemeIniTest, AllTenCellsAreReadWhateverTheCellsPerPage) {
  QByteArray ini = "[zonelist]\nZoneListNbTracksParColonne=6\n";
  for (int c = 1; c <= 10; ++c)
    ini += "[zonelistDroite" + QByteArray::number(c) + "]\nZoneListPisteHilightX=" + QByteArray::number(c * 11) + "\n";
  const QString folder = Theme(ini);
  ThemeModel m;
  ASSERT_TRUE(ReadThemeIni(folder, "vertical", &m));
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  EXPECT_EQ(m.ZoneListNbTracksParColonne, 6);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(m.ZoneListPiste[2][c].ZoneListPisteHilightX, c * 11);
}

// An empty label in the file is a real value. A reload must put it back over a default filled in
// meanwhile, so a load may not skip empty text.
TEST_F(ThemeIniTest, ReloadGivesBackTheFilesEmptyLabel) {
  const QString folder = Theme("[zonelistDroite2]\nZoneListPisteNumSaisieLibele=\nZoneListPisteNumSaisieKeys=66|50\n");
  ThemeModel m;
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  EXPECT_EQ(m.ZoneListPiste[2][2].ZoneListPisteNumSaisieLibele, "");
  m.ZoneListPiste[2][2].ZoneListPisteNumSaisieLibele = "B1";  // the painter's default
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  EXPECT_EQ(m.ZoneListPiste[2][2].ZoneListPisteNumSaisieLibele, "");
  EXPECT_EQ(m.ZoneListPiste[2][2].ZoneListPisteNumSaisieKeys, "66|50");
}

// Both functions must go back to the file on each call: the second pair of loads uses the same
// folder and model, and only the file has changed in between.
TEST_F(ThemeIniTest, EveryLoadSeesWhatTheSettingsWindowWrote) {
  const QString folder =
      Theme("[zonelist]\nZoneListNbTracksParColonne=4\n[zonelistGauche1]\nZoneListPisteNumSaisieKeys=65|49\n");
  ThemeModel m;
  ASSERT_TRUE(ReadThemeIni(folder, "vertical", &m));
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  ASSERT_TRUE(WriteIni(ThemeIniPath(folder), "zonelistGauche1", "ZoneListPisteNumSaisieKeys", "33|49"));
  ASSERT_TRUE(WriteIni(ThemeIniPath(folder), "zonelist", "ZoneListNbTracksParColonne", "5"));
  ASSERT_TRUE(ReadThemeIni(folder, "vertical", &m));
  ASSERT_TRUE(LoadThemePositionPistes(folder, &m));
  EXPECT_EQ(m.ZoneListNbTracksParColonne, 5);
  EXPECT_EQ(m.ZoneListPiste[1][1].ZoneListPisteNumSaisieKeys, "33|49");
}

// Here a failed load differs from a missing key: nothing is reset. The model is filled from a full
// theme first, so any partial write or clearing would make it differ from the copy.
TEST_F(ThemeIniTest, MissingFolderOrFileLeavesTheModelAsItWas) {
  ThemeModel m;
  ASSERT_TRUE(ReadThemeIni(Theme(FullTheme(), "full"), "vertical", &m));
  ASSERT_TRUE(LoadThemePositionPistes(dir_.file("themes/full"), &m));
  const ThemeModel before = m;
  dir_.write("themes/nofile/readme.txt", "x");
  // Writing a file below theme.ini creates theme.ini as a folder, which must be treated like a
  // missing file.
  dir_.write("themes/dirini/theme.ini/x", "x");  // a folder named theme.ini
  for (const char* name : {"nosuch", "nofile", "dirini"}) {
    SCOPED_TRACE(name);
    const QString folder = dir_.file(QString("themes/") + name);
    LogCapture log;
    EXPECT_FALSE(ReadThemeIni(folder, "vertical", &m));
    EXPECT_FALSE(LoadThemePositionPistes(folder, &m));
    EXPECT_TRUE(m == before);
    const QString expected = QString(name) == "nosuch" ? " : Dossier du theme introuvable : " + folder
                                                       : " : theme.ini introuvable dans " + folder;
    // A failed ReadThemeIni logs its reason but no orientation line, while LoadThemePositionPistes
    // logs its own name before its reason. The extra parentheses keep the preprocessor from
    // splitting the braced list at its commas.
    EXPECT_EQ(log.Messages(), (QStringList{expected, " : LoadThemePositionPistes", expected}));
  }
}

// Accepts an optional sign, decimal digits and one point. An exact half goes to the even
// neighbour: 12.5 gives 12, 13.5 gives 14 and .5 gives 0, while 12.50001 is past the half and
// gives 13. The range is judged after rounding, so 32767.4 fits but 32767.5 becomes 32768 and is
// out of range.
TEST(ThemeNumberTest, ReadsDecimalNumbersInto16Bits) {
  struct Case {
    const char* text;
    ThemeNumber result;
    int value;
  };
  const Case cases[] = {
      {"120", ThemeNumber::kOk, 120},
      {"-5", ThemeNumber::kOk, -5},
      {"+7", ThemeNumber::kOk, 7},
      {"007", ThemeNumber::kOk, 7},
      {"-0", ThemeNumber::kOk, 0},
      {"32767", ThemeNumber::kOk, 32767},
      {"-32768", ThemeNumber::kOk, -32768},
      {"12.5", ThemeNumber::kOk, 12},
      {"13.5", ThemeNumber::kOk, 14},
      {"12.50001", ThemeNumber::kOk, 13},
      {"12.4999", ThemeNumber::kOk, 12},
      {"-12.5", ThemeNumber::kOk, -12},
      {"-13.5", ThemeNumber::kOk, -14},
      {".5", ThemeNumber::kOk, 0},
      {"7.", ThemeNumber::kOk, 7},
      {"32767.4", ThemeNumber::kOk, 32767},
      {"32768", ThemeNumber::kOutOfRange, 32767},
      {"-32769", ThemeNumber::kOutOfRange, -32768},
      {"40000", ThemeNumber::kOutOfRange, 32767},
      {"32767.5", ThemeNumber::kOutOfRange, 32767},
      {"99999999999999999999999", ThemeNumber::kOutOfRange, 32767},
      {"-99999999999999999999999", ThemeNumber::kOutOfRange, -32768},
      {"", ThemeNumber::kInvalid, 0},
      {"abc", ThemeNumber::kInvalid, 0},
      {"12px", ThemeNumber::kInvalid, 0},
      {"1 2", ThemeNumber::kInvalid, 0},
      {"1e3", ThemeNumber::kInvalid, 0},
      {"0x10", ThemeNumber::kInvalid, 0},
      {"-", ThemeNumber::kInvalid, 0},
      {".", ThemeNumber::kInvalid, 0},
      {"1.2.3", ThemeNumber::kInvalid, 0},
      {"1,5", ThemeNumber::kInvalid, 0},
      {"--1", ThemeNumber::kInvalid, 0},
      {"\xd9\xa3", ThemeNumber::kInvalid, 0},  // Arabic-Indic three
  };
  for (const Case& c : cases) {
    // 99 is not an expected value in any case, so it shows that the output is written on failure
    // too: 0 for invalid text and the nearest limit when out of range.
    std::int16_t v = 99;
    // Decoded as UTF-8 because the last case is a two-byte non-ASCII digit, which must be refused:
    // only 0 to 9 count as digits.
    EXPECT_EQ(ParseThemeNumber(QString::fromUtf8(c.text), &v), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// Pages count from 0 and sides from 1, so the letter's position is 2 * page + side - 1. Page 2,
// side 2 gives 5, the letter F, whose code is 70.
TEST(PageLetterTest, TwoLettersPerDoublePage) {
  EXPECT_EQ(PageLetter(0, 1), u'A');
  EXPECT_EQ(PageLetter(0, 2), u'B');
  EXPECT_EQ(PageLetter(1, 1), u'C');
  EXPECT_EQ(PageLetter(1, 2), u'D');
  EXPECT_EQ(PageLetterCode(2, 2), 70);
}

// The position wraps every 26 letters, that is every 13 pages: page 13, side 1 gives 26, which is
// A again. Page 95, side 1 gives 190, and 190 mod 26 is 8, the letter I. Page 16383, side 2
// reaches 32767, the 16-bit maximum, and leaves 7, the letter H.
TEST(PageLetterTest, StartsAgainAtAPastZ) {
  struct Case {
    int page, side;
    char16_t letter;
  } cases[] = {{12, 1, u'Y'}, {12, 2, u'Z'}, {13, 1, u'A'}, {13, 2, u'B'},
               {25, 2, u'Z'}, {95, 1, u'I'}, {95, 2, u'J'}, {16383, 2, u'H'}};
  for (const Case& c : cases) {
    EXPECT_EQ(PageLetter(c.page, c.side), QChar(c.letter)) << c.page << "/" << c.side;
    // The code must stay within A to Z, 65 to 90, however high the page number is.
    EXPECT_GE(PageLetterCode(c.page, c.side), 65);
    EXPECT_LE(PageLetterCode(c.page, c.side), 90);
  }
}

}  // namespace
}  // namespace melodeck
