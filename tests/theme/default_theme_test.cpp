// The shipped default theme (themes/default, written by tools/themegen) must hold every key,
// cell section and file the jukebox reads, with skins sized the way the screen is composed.

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"
#include "theme/command_table.h"
#include "theme/theme_ini.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <vector>

namespace melodeck {
namespace {

// Needs MELODECK_SOURCE_DIR to hold the root of the source tree. An unset variable reads as an
// empty string, and the theme is then not looked up in that tree.
QString ThemeFolder() {
  return JoinPath(qEnvironmentVariable("MELODECK_SOURCE_DIR"), QStringLiteral("themes/default"));
}
QString IniFile() { return JoinPath(ThemeFolder(), QStringLiteral("theme.ini")); }
// Goes through the jukebox's own ini reader, so the tests see the values as it does. An empty
// result is what the key test treats as a missing key.
QString Value(const QString& section, const QString& key) { return ReadIni(IniFile(), section, key); }

// Accepts only whole numbers that fit in 16 signed bits: 32767 passes and 32768 fails. A failure
// is recorded without stopping the test, and text that is not a number comes back as 0, so callers
// carry on with that value.
int Number(const QString& section, const QString& key) {
  bool ok = false;
  const int v = Value(section, key).toInt(&ok);
  EXPECT_TRUE(ok && v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max())
      << qPrintable(section) << "/" << qPrintable(key) << " = '" << qPrintable(Value(section, key)) << "'";
  return v;
}

// The callers pass the endings for x, width and height because the theme's keys spell them
// differently: ZoneListNavigationBack ends in "x" and "Width", the cell boxes in "X" and "W". "Y"
// is the same for all of them.
QRect Rect(const QString& section, const QString& prefix, const char* x, const char* w, const char* h) {
  return QRect(Number(section, prefix + QLatin1String(x)), Number(section, prefix + QStringLiteral("Y")),
               Number(section, prefix + QLatin1String(w)), Number(section, prefix + QLatin1String(h)));
}
QRect Box(const QString& section, const QString& prefix) { return Rect(section, prefix, "X", "W", "H"); }

// A picture that fails to load is reported here and returned as a null image of size 0 x 0. This
// report matters because two missing skins would still compare equal in size.
QImage Skin(const char* name) {
  const QString path = JoinPath(ThemeFolder(), QString::fromLatin1(name));
  QImage img(path);
  EXPECT_FALSE(img.isNull()) << name;
  return img;
}

// ---------------------------------------------------------------- key table

enum class Kind { Int, Face, Size, Colour, Text };
// One key that must be present, with the form its value must have. The kind selects the check in
// the first test's switch.
struct Key {
  QString section, name;
  Kind kind;
};

// Sizes and colours are matched by their beginning, which takes in the Hilight variants. The face
// names are compared whole, because FontDecal also starts with "Font" but holds a number and has
// to fall through to Int.
Kind SuffixKind(const QString& suffix) {
  if (suffix.startsWith(QLatin1String("FontSize"))) return Kind::Size;
  if (suffix.startsWith(QLatin1String("FontColor"))) return Kind::Colour;
  if (suffix == QLatin1String("Font") || suffix == QLatin1String("FontHilight")) return Kind::Face;
  return Kind::Int;
}

// Adds each prefix joined with each suffix, so three prefixes and four suffixes give twelve keys.
// The kind comes from the suffix alone.
void Add(std::vector<Key>& keys, const QString& section, const QStringList& prefixes, const QStringList& suffixes) {
  for (const QString& p : prefixes)
    for (const QString& s : suffixes) keys.push_back({section, p + s, SuffixKind(s)});
}

// Every key of the theme loader, the cell loader and the on-screen keyboard.
std::vector<Key> AllKeys() {
  // The navigation keys have a lower-case "x" where the others have "X", so they need a list of
  // their own.
  const QStringList rect = {"X", "Y", "Width", "Height"}, nav = {"x", "Y", "Width", "Height"}, box = {"X", "Y", "W", "H"};
  const QStringList style = {"Font", "FontSize", "FontColor"};
  const QStringList styleHi = {"Font", "FontSize", "FontColor", "FontHilight", "FontSizeHilight", "FontColorHilight"};
  std::vector<Key> keys;
  Add(keys, "zonelist", {"ZoneList", "ZoneListPageGauche", "ZoneListPageDroite"}, rect);
  // These section names are spelled as in theme.ini. The horizontal one differs from the
  // "horizontal" that ReadThemeIni is given as its mode.
  for (const char* section : {"horitontal", "vertical"})
    Add(keys, section, {"BlockMain", "BlockPlaylist", "BlockCommand"}, {"X", "Y"});
  Add(keys, "zonelist", {"ZoneListNavigationBack", "ZoneListNavigationPreviewPage", "ZoneListNavigationNextPage"}, nav);
  Add(keys, "BlockPlaylist", {"BlockPlaylistPlaylist"},
      box + QStringList{"Font", "FontSize", "FontColor", "FontDecal", "FontHilight", "FontSizeHilight",
                        "FontColorHilight", "FontDecalHilight"});
  Add(keys, "BlockMain", {"BlockMainInsertCoin", "BlockMainRemain", "BlockMainInfosZoneLigne1", "BlockMainInfosZoneLigne2"},
      box + style);
  Add(keys, "BlockMain", {"BlockMainBtnPreview", "BlockMainBtnStop", "BlockMainBtnPlay", "BlockMainBtnPause", "BlockMainBtnNext"}, box);
  Add(keys, "BlockPlaylist", {"BlockPlaylistBtnDown", "BlockPlaylistBtnUp", "BlockPlaylistBtnRemove", "BlockPlaylistBtnLoad", "BlockPlaylistBtnSave"}, box);
  // With an empty prefix the suffix is the whole key name.
  Add(keys, "zonelist", {""}, {"ZoneListNbTracksParColonne"});
  Add(keys, "zonelist", {"ZoneListPisteNumSaisie", "ZoneListPisteNumPiste", "ZoneListPisteTitreTitre", "ZoneListPisteTitreInterprete"}, styleHi);
  Add(keys, "zonecommand", {"BlockCommandListBoxTexte", "BlockCommandListBoxChoiceTexte", "BlockCommandBtnTexte"}, box + styleHi);
  for (const char* side : {"zonelistGauche", "zonelistDroite"}) {
    // Each side has ten sections, whatever ZoneListNbTracksParColonne says. A cell has 4 + 2 + 16
    // = 22 keys, so twenty cells make the 440 counted in the test.
    for (int cell = 1; cell <= 10; ++cell) {
      const QString section = QString::fromLatin1(side) + QString::number(cell);
      Add(keys, section, {"ZoneListPisteNumSaisie"}, box);
      keys.push_back({section, "ZoneListPisteNumSaisieLibele", Kind::Text});
      keys.push_back({section, "ZoneListPisteNumSaisieKeys", Kind::Text});
      Add(keys, section, {"ZoneListPisteNumPiste", "ZoneListPisteCover", "ZoneListPisteTitre", "ZoneListPisteHilight"}, box);
    }
  }
  Add(keys, "keyboard", {"Title", "Texte"}, box + style);
  Add(keys, "keyboard", {"BtnTexte"}, box + styleHi);
  // The keys of the grid itself are not in this list, because their number depends on the counts
  // stored in the theme. The test reads them separately after the fixed keys.
  keys.push_back({"keyboard", "KeyNbLines", Kind::Int});
  return keys;
}

TEST(DefaultTheme, HoldsEveryKeyTheJukeboxReadsInItsValueForm) {
  ASSERT_TRUE(IsNormalFile(IniFile())) << qPrintable(IniFile());
  const std::vector<Key> keys = AllKeys();
  // 171 loader keys (both orientation sections), 440 cell keys, 25 fixed keyboard keys.
  ASSERT_EQ(keys.size(), 171u + 440u + 25u);
  // The pattern allows no spaces and limits only the number of digits. A value such as 999,0,0
  // matches it and is turned down by the check against 255 further on.
  const QRegularExpression colour(QStringLiteral("^(\\d{1,3}),(\\d{1,3}),(\\d{1,3})$"));
  QSet<QString> faces;
  for (const Key& k : keys) {
    SCOPED_TRACE(qPrintable(k.section + "/" + k.name));
    const QString v = Value(k.section, k.name);
    ASSERT_FALSE(v.isEmpty());
    switch (k.kind) {
      case Kind::Int: Number(k.section, k.name); break;
      case Kind::Size: EXPECT_GT(Number(k.section, k.name), 0); break;
      // Faces are only collected here, since they can be compared with the font's families once
      // the font file has been registered. The set keeps each name once.
      case Kind::Face: faces.insert(v); break;
      case Kind::Text: break;
      case Kind::Colour: {
        const auto m = colour.match(v);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(v);
        for (int i = 1; i <= 3; ++i) EXPECT_LE(m.captured(i).toInt(), 255);
        break;
      }
    }
  }
  // The faces all name the family of the one shipped TrueType file.
  const QStringList ttf = QDir(ThemeFolder()).entryList({QStringLiteral("*.ttf")}, QDir::Files);
  ASSERT_EQ(ttf.size(), 1);
  // Registers the font for this process and returns -1 when the file cannot be loaded, hence the
  // check that the id is not negative before the families are asked for.
  const int id = QFontDatabase::addApplicationFont(JoinPath(ThemeFolder(), ttf.first()));
  ASSERT_GE(id, 0);
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  for (const QString& face : faces) EXPECT_TRUE(families.contains(face)) << qPrintable(face) << " not in " << qPrintable(families.join(", "));
  EXPECT_TRUE(IsNormalFile(JoinPath(ThemeFolder(), QStringLiteral("DejaVuSans-LICENSE.txt"))));

  // Keyboard grid: one count per line, five values per key.
  const int lines = Number("keyboard", "KeyNbLines");
  ASSERT_GE(lines, 1);
  for (int line = 1; line <= lines; ++line) {
    const int cols = Number("keyboard", QStringLiteral("KeyNbCols%1").arg(line));
    ASSERT_GE(cols, 1);
    for (int col = 1; col <= cols; ++col)
      for (const char* field : {"KeyX", "KeyY", "KeyW", "KeyH", "KeyKey"})
        Number("keyboard", QStringLiteral("%1%2-%3").arg(QLatin1String(field)).arg(line).arg(col));
  }
}

TEST(DefaultTheme, LoadsThroughTheThemeReaderWithoutAComplaint) {
  // The reader logs every number key that is missing or not a number; the shipped theme
  // gives it nothing to say beyond its usual lines.
  test::TempFolder tmp;
  LogWriter writer(tmp.file(QStringLiteral("melodeck.log")));
  ThemeModel horizontal, vertical;
  {
    // The writer is installed for the three loads only and is taken out at the end of this block,
    // before the log is read.
    ScopedLogWriter installed(&writer);
    ASSERT_TRUE(ReadThemeIni(ThemeFolder(), QStringLiteral("horizontal"), &horizontal));
    ASSERT_TRUE(ReadThemeIni(ThemeFolder(), QStringLiteral("vertical"), &vertical));
    // Fills in the cells of a model that ReadThemeIni has already read. The cell checks below use
    // the horizontal model, so the vertical one is left without this step.
    ASSERT_TRUE(LoadThemePositionPistes(ThemeFolder(), &horizontal));
  }
  QStringList lines = QString::fromUtf8(tmp.read(QStringLiteral("melodeck.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (QString& line : lines) line = line.mid(19);  // drop the time stamp
  // The whole log is compared, so a single extra line, such as a complaint about one key, fails
  // the test.
  EXPECT_EQ(lines, (QStringList{QStringLiteral(" : Mode Horizontal"), QStringLiteral(" : Mode Vertical"),
                                QStringLiteral(" : LoadThemePositionPistes")}));

  EXPECT_EQ(horizontal.ZoneListRect, (ButtonRect{0, 0, 1440, 1080}));
  EXPECT_EQ(horizontal.ZoneListNbTracksParColonne, 10);
  // The two orientations stack the same blocks in another order.
  EXPECT_EQ(horizontal.BlockMainX, vertical.BlockMainX);
  EXPECT_NE(horizontal.BlockMainY, vertical.BlockMainY);
  EXPECT_EQ(horizontal.BlockCommandY, vertical.BlockCommandY);
  // The highest side and cell checked here. Its label ends in 0, and 48 is the character code of
  // that digit, which follows the page code 33 in the key list.
  const ZoneListCell& last = horizontal.ZoneListPiste[2][10];
  EXPECT_EQ(last.ZoneListPisteNumSaisieLibele, QStringLiteral("[AP]0"));
  EXPECT_EQ(last.ZoneListPisteNumSaisieKeys, QStringLiteral("33|48"));
  EXPECT_GT(last.ZoneListPisteHilightW, 0);
  EXPECT_EQ(horizontal.BlockMainInfosZoneLigne1.Normal.Font, QStringLiteral("DejaVu Sans"));
}

TEST(DefaultTheme, ShipsEverySkinSoundAndPicture) {
  const char* skins[] = {"fade.png", "wait.png", "zonelist.png", "zonelist_hilight.png", "zonelistWithNumTrack.png",
                         "zonelistWithNumTrack_hilight.png", "zonelist_nowplaying.png", "zonelist_comingnext.png",
                         "zonelist_video.png", "zonelist_navigation.png", "main.png", "main_active_selected.png",
                         "main_active_selected_hilight.png", "main_active_unselected.png",
                         "main_active_unselected_hilight.png", "playlist.png", "playlist_active_selected.png",
                         "playlist_active_selected_hilight.png", "playlist_active_unselected.png",
                         "playlist_active_unselected_hilight.png", "playlist_playlisthilight.png", "command.png",
                         "command_hilight.png", "command_listbox.png", "command_listbox_hilight.png",
                         "command_btn.png", "command_btn_hilight.png", "keyboard.png", "keyboard_hilight.png"};
  for (const char* s : skins) {
    SCOPED_TRACE(s);
    // Shipped with the exact names, so no case-insensitive lookup is needed to find them.
    ASSERT_TRUE(IsNormalFile(JoinPath(ThemeFolder(), QString::fromLatin1(s))));
    QImageReader reader(JoinPath(ThemeFolder(), QString::fromLatin1(s)));
    // The reader looks at the content when it detects the format, so a JPEG picture saved under a
    // .png name would be reported as jpeg and fail here.
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_FALSE(reader.read().isNull());
  }
  QImageReader preview(JoinPath(ThemeFolder(), QStringLiteral("preview.jpg")));
  EXPECT_EQ(preview.format(), QByteArray("jpeg"));
  EXPECT_FALSE(preview.read().isNull());

  for (const char* s : {"charge.mp3", "insertcoin.mp3", "move.mp3", "NoCredit.mp3", "PageTurn.mp3"}) {
    SCOPED_TRACE(s);
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(JoinPath(ThemeFolder(), QString::fromLatin1(s)), 1 << 20, &bytes));
    // Starts with an MPEG audio frame: 11 sync bits, MPEG-1 layer III.
    ASSERT_GT(bytes.size(), 1000);
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    // The mask drops the lowest bit, which only tells whether the frame has a checksum, so both
    // 0xFA and 0xFB pass. A file that begins with an ID3 tag fails already at the first byte,
    // since "I" is not 0xFF.
    EXPECT_EQ(quint8(bytes[1]) & 0xFE, 0xFA);
  }
}

TEST(DefaultTheme, SkinSizesMatchTheLayout) {
  const QRect zone = Rect("zonelist", "ZoneList", "X", "Width", "Height");
  EXPECT_EQ(zone.topLeft(), QPoint(0, 0));  // overlays only line up with the zone list at the origin
  const QSize zoneSize = zone.size();
  // These pictures all cover the full zone list. With the zone at the origin, a pixel position in
  // them is also a screen position in the design, which lets the sprite test use the cell boxes
  // unchanged.
  for (const char* s : {"zonelist.png", "zonelist_hilight.png", "zonelistWithNumTrack.png", "zonelistWithNumTrack_hilight.png",
                        "zonelist_nowplaying.png", "zonelist_comingnext.png", "zonelist_video.png", "zonelist_navigation.png"})
    EXPECT_EQ(Skin(s).size(), zoneSize) << s;

  // The plain skin of each block sets the size that its active and highlighted variants must
  // share. These sizes also serve as the block sizes in the rest of this test.
  const QSize mainSize = Skin("main.png").size(), playlistSize = Skin("playlist.png").size(), commandSize = Skin("command.png").size();
  for (const char* s : {"main_active_selected.png", "main_active_selected_hilight.png", "main_active_unselected.png", "main_active_unselected_hilight.png"})
    EXPECT_EQ(Skin(s).size(), mainSize) << s;
  for (const char* s : {"playlist_active_selected.png", "playlist_active_selected_hilight.png", "playlist_active_unselected.png", "playlist_active_unselected_hilight.png"})
    EXPECT_EQ(Skin(s).size(), playlistSize) << s;
  EXPECT_EQ(Skin("command_hilight.png").size(), commandSize);

  // Queue rows: the bar is as wide as the viewport and sets the row height.
  const QRect queue = Box("BlockPlaylist", "BlockPlaylistPlaylist");
  const QSize bar = Skin("playlist_playlisthilight.png").size();
  EXPECT_EQ(bar.width(), queue.width());
  EXPECT_GT(bar.height(), 0);
  EXPECT_EQ(queue.height() % bar.height(), 0) << "the viewport shows whole rows";
  EXPECT_TRUE(QRect(QPoint(0, 0), playlistSize).contains(queue));

  // Command rows are copied from x = 7 with the row width less 14 into the block's list window.
  const QSize row = Skin("command_listbox.png").size();
  EXPECT_EQ(row.width(), commandSize.width());
  for (const char* s : {"command_listbox_hilight.png", "command_btn.png", "command_btn_hilight.png"}) EXPECT_EQ(Skin(s).size(), row) << s;
  for (const char* b : {"BlockCommandListBoxTexte", "BlockCommandListBoxChoiceTexte", "BlockCommandBtnTexte"})
    EXPECT_TRUE(QRect(7, 0, row.width() - 14, row.height()).contains(Box("zonecommand", b))) << b;
  // The first menu group (six rows) fits the list window without scrolling.
  EXPECT_LE(6 * row.height(), commandSize.height() - 14);
  // A video shown small in the command block gets the list's width less 14 and the first
  // group's height less 14, and is centred as if it were as tall as it is wide:
  // top = block top + 7 + (w - h) / 2. It must stay inside the list window.
  {
    CommandTable commands;
    LoadCommand(CommandSettings{}, &commands);
    // The row count comes from the table itself, so the video's height follows the menu when
    // entries are added to the first group, unlike the fixed six above.
    const int w = row.width() - 14, h = commands.CommandNb[1] * row.height() - 14;
    // For example, rows of 480 x 50 and six entries give w = 466 and h = 286, so top = 7 + 180 / 2
    // = 97 and the lower edge is at 383. The command skin would then have to be at least 390 high.
    const int top = 7 + (w - h) / 2;
    EXPECT_GT(h, 0);
    EXPECT_GE(top, 7);
    EXPECT_LE(top + h, commandSize.height() - 7) << "the video runs past the command block's list window";
  }

  // Buttons and text boxes lie inside their block skins.
  const QRect mainRect(QPoint(0, 0), mainSize), playlistRect(QPoint(0, 0), playlistSize);
  for (const char* b : {"BlockMainBtnPreview", "BlockMainBtnStop", "BlockMainBtnPlay", "BlockMainBtnPause", "BlockMainBtnNext",
                        "BlockMainInsertCoin", "BlockMainRemain", "BlockMainInfosZoneLigne1", "BlockMainInfosZoneLigne2"})
    EXPECT_TRUE(mainRect.contains(Box("BlockMain", b))) << b;
  for (const char* b : {"BlockPlaylistBtnDown", "BlockPlaylistBtnUp", "BlockPlaylistBtnRemove", "BlockPlaylistBtnLoad", "BlockPlaylistBtnSave"})
    EXPECT_TRUE(playlistRect.contains(Box("BlockPlaylist", b))) << b;

  // In both orientations the main skin sets a design of 1920 x 1080 (main block at the right
  // edge, command block at the bottom), and the blocks tile the column beside the zone list.
  for (const char* section : {"horitontal", "vertical"}) {
    SCOPED_TRACE(section);
    // A block's position comes from the orientation section, but its size comes from its skin, so
    // replacing a picture by one of another size can break the layout without a change to
    // theme.ini.
    const QRect mainBlock(Number(section, "BlockMainX"), Number(section, "BlockMainY"), mainSize.width(), mainSize.height());
    const QRect playlistBlock(Number(section, "BlockPlaylistX"), Number(section, "BlockPlaylistY"), playlistSize.width(), playlistSize.height());
    const QRect commandBlock(Number(section, "BlockCommandX"), Number(section, "BlockCommandY"), commandSize.width(), commandSize.height());
    // Adds the width to x instead of using right(), which in QRect is the last column inside, one
    // less than the edge meant here.
    EXPECT_EQ(mainBlock.x() + mainSize.width(), 1920);
    // The design height is the command block's top plus the height of the main skin, not of the
    // command skin. With a main skin 360 high, the command block has to start at 720.
    EXPECT_EQ(commandBlock.y() + mainSize.height(), 1080);
    const QRect design(0, 0, 1920, 1080);
    // The design and the zone list are checked for each block here, and the three possible pairs
    // of blocks are compared with each other below.
    for (const QRect* b : {&mainBlock, &playlistBlock, &commandBlock}) {
      EXPECT_TRUE(design.contains(*b));
      EXPECT_FALSE(b->intersects(zone));
    }
    EXPECT_FALSE(mainBlock.intersects(playlistBlock));
    EXPECT_FALSE(mainBlock.intersects(commandBlock));
    EXPECT_FALSE(playlistBlock.intersects(commandBlock));
  }
}

// The opaque pixels of a sprite sheet lie inside the given rectangles, and each rectangle
// holds some: the jukebox cuts every sprite at exactly its rectangle.
void ExpectSpritesOnlyIn(const char* sheet, const std::vector<QRect>& rects) {
  // The conversion gives four bytes per pixel in QRgb order, whatever the PNG's own format, and
  // the cast of each scan line below depends on that.
  const QImage img = Skin(sheet).convertToFormat(QImage::Format_ARGB32);
  std::vector<int> seen(rects.size(), 0);
  int stray = 0;
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // Only fully transparent pixels are skipped. The faintest edge of a glow counts as drawn and
      // has to stay inside a rectangle.
      if (qAlpha(line[x]) == 0) continue;
      bool inside = false;
      // The loop goes on after a hit, so a pixel in two overlapping rectangles counts for both. A
      // stray pixel is counted once, when no rectangle holds it.
      for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(x, y)) { ++seen[i]; inside = true; }
      if (!inside) ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << sheet;
  // Asks for more than 50 pixels, so that a few specks do not pass for a sprite.
  for (size_t i = 0; i < rects.size(); ++i) EXPECT_GT(seen[i], 50) << sheet << " rect " << i;
}

TEST(DefaultTheme, CellsTileTheZoneListAndAnswerToTheirCodes) {
  const QRect zone = Rect("zonelist", "ZoneList", "X", "Width", "Height");
  const int n = Number("zonelist", "ZoneListNbTracksParColonne");
  ASSERT_GE(n, 1);
  ASSERT_LE(n, 10);
  // Shared by both sides, so a cell is also compared with those of the other side. Each new box is
  // checked against the earlier ones before it is added, which covers each pair once and never
  // compares a box with itself.
  std::vector<QRect> cells;
  for (const char* side : {"zonelistGauche", "zonelistDroite"}) {
    // Starts empty for each side: a label must be unique within its side but may appear again on
    // the other.
    QSet<QString> labels;
    for (int cell = 1; cell <= 10; ++cell) {
      const QString section = QString::fromLatin1(side) + QString::number(cell);
      SCOPED_TRACE(qPrintable(section));
      const QRect hilight = Box(section, "ZoneListPisteHilight");
      EXPECT_TRUE(zone.contains(hilight));
      for (const char* part : {"ZoneListPisteNumSaisie", "ZoneListPisteNumPiste", "ZoneListPisteCover", "ZoneListPisteTitre"})
        EXPECT_TRUE(hilight.contains(Box(section, part))) << part;
      // A track number takes the cover's place; the title box starts right of it.
      EXPECT_EQ(Box(section, "ZoneListPisteNumPiste"), Box(section, "ZoneListPisteCover"));
      EXPECT_GE(Box(section, "ZoneListPisteTitre").left(), Box(section, "ZoneListPisteCover").right());
      for (const QRect& other : cells) EXPECT_FALSE(other.intersects(hilight));
      cells.push_back(hilight);
      // "[AP]" and a digit, typed as the page letter (33) followed by that digit's key.
      const QString label = Value(section, "ZoneListPisteNumSaisieLibele");
      // Stops the test on any other length, because the lines below read the character at index 4,
      // right after the four characters of "[AP]".
      ASSERT_EQ(label.size(), 5);
      EXPECT_TRUE(label.startsWith(QLatin1String("[AP]")) && label[4].isDigit()) << qPrintable(label);
      // The key code is the character code of the digit, so the label "[AP]7" needs the keys
      // "33|55".
      EXPECT_EQ(Value(section, "ZoneListPisteNumSaisieKeys"), QStringLiteral("33|%1").arg(label[4].unicode()));
      EXPECT_FALSE(labels.contains(label));
      labels.insert(label);
    }
  }
  // The touch buttons and the pages stay inside the zone list; the buttons clear the cells.
  std::vector<QRect> nav;
  // Collected in a list because the same boxes are used again at the end, to check the sprites on
  // the navigation sheet.
  for (const char* b : {"ZoneListNavigationBack", "ZoneListNavigationPreviewPage", "ZoneListNavigationNextPage"}) {
    nav.push_back(Rect("zonelist", b, "x", "Width", "Height"));
    EXPECT_TRUE(zone.contains(nav.back())) << b;
    for (const QRect& c : cells) EXPECT_FALSE(c.intersects(nav.back())) << b;
  }
  EXPECT_TRUE(zone.contains(Rect("zonelist", "ZoneListPageGauche", "X", "Width", "Height")));
  EXPECT_TRUE(zone.contains(Rect("zonelist", "ZoneListPageDroite", "X", "Width", "Height")));

  for (const char* sheet : {"zonelistWithNumTrack.png", "zonelistWithNumTrack_hilight.png", "zonelist_nowplaying.png",
                            "zonelist_comingnext.png", "zonelist_video.png"})
    ExpectSpritesOnlyIn(sheet, cells);
  // The navigation sheet is checked against the button boxes, unlike the sheets above, whose
  // sprites belong to the cells.
  ExpectSpritesOnlyIn("zonelist_navigation.png", nav);
}

TEST(DefaultTheme, KeyboardKeysLieOnThePictureAndTypeUsableCodes) {
  const QSize picture = Skin("keyboard.png").size();
  EXPECT_EQ(Skin("keyboard_hilight.png").size(), picture);
  const QRect all(QPoint(0, 0), picture);
  for (const char* b : {"Title", "Texte", "BtnTexte"}) EXPECT_TRUE(all.contains(Box("keyboard", b))) << b;
  QSet<int> codes;
  std::vector<QRect> keys;
  // Stays a null rectangle until the key with code 13 turns up. A null rectangle contains nothing,
  // so without that key the last check of this test fails as well.
  QRect confirm;
  const int lines = Number("keyboard", "KeyNbLines");
  for (int line = 1; line <= lines; ++line) {
    for (int col = 1; col <= Number("keyboard", QStringLiteral("KeyNbCols%1").arg(line)); ++col) {
      const QString at = QStringLiteral("%1-%2").arg(line).arg(col);
      // Rect cannot be used here, because the line and column come after the field name, as in
      // KeyX1-2, so the field is not the end of the key.
      const QRect key(Number("keyboard", "KeyX" + at), Number("keyboard", "KeyY" + at), Number("keyboard", "KeyW" + at),
                      Number("keyboard", "KeyH" + at));
      EXPECT_TRUE(all.contains(key)) << qPrintable(at);
      for (const QRect& k : keys) EXPECT_FALSE(k.intersects(key)) << qPrintable(at);
      keys.push_back(key);
      const int code = Number("keyboard", "KeyKey" + at);
      EXPECT_TRUE(code > 0 && code < 256) << qPrintable(at);
      // Codes are unique over the whole keyboard, not just within a line. Together with the codes
      // required below, this means at least 26 + 10 + 2 = 38 keys.
      EXPECT_FALSE(codes.contains(code)) << qPrintable(at);
      codes.insert(code);
      if (code == 13) confirm = key;
    }
  }
  EXPECT_TRUE(codes.contains(8));  // backspace
  EXPECT_TRUE(codes.contains(13));  // confirm
  // Letters are expected by their upper-case codes, 65 to 90. A keyboard that had only the
  // lower-case codes would fail.
  for (int c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(codes.contains(c)) << char(c);
  for (int c = '0'; c <= '9'; ++c) EXPECT_TRUE(codes.contains(c)) << char(c);
  // The confirm caption is written on the confirm key.
  EXPECT_TRUE(confirm.contains(Box("keyboard", "BtnTexte")));
}

TEST(DefaultTheme, SkinsAreDrawnDesigns) {
  // Gradients, glows and lettering give every background skin many colours; a flat
  // placeholder has a handful.
  for (const char* s : {"zonelist.png", "zonelist_hilight.png", "main.png", "playlist.png", "command_listbox.png", "keyboard.png"}) {
    // This format fixes the alpha byte at 255, so pixels that differ only in transparency do not
    // count as different colours.
    const QImage img = Skin(s).convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x) colours.insert(line[x]);
    }
    // The set holds each exact colour once, so the count depends on the variety of colours and not
    // on the size of the picture.
    EXPECT_GT(colours.size(), 150) << s;
  }
}

}  // namespace
}  // namespace melodeck
