// theme.ini in the order the jukebox reads it, with a comment per group so that a theme
// author can find their way.

#include "tools/themegen/themegen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace melodeck::themegen {
namespace {

// Turns a Layout into the text of theme.ini and puts the theme's font and its licence beside it.
// WriteThemeIni passes the layout's boxes, text styles and numbers to one IniWriter, which appends
// lines to a single string in memory; the disk is touched only once that string is complete. Keys
// carry no section name of their own, so each belongs to the section() call made last before it,
// and the order of calls is the order of the file. CopyFont shares no state with this and needs
// only the layout's two source paths and the target folder.
class IniWriter {
 public:
  // The blank line goes in front of a section, not after it, so the file neither starts nor ends
  // with one. An empty comment leaves out the comment line altogether.
  void section(const QString& name, const QString& comment = QString()) {
    if (!text_.isEmpty()) text_ += QLatin1Char('\n');
    if (!comment.isEmpty()) text_ += QStringLiteral("; ") + comment + QLatin1Char('\n');
    text_ += QLatin1Char('[') + name + QStringLiteral("]\n");
  }
  // The text must be a single line: the semicolon is put only at its start, so whatever followed a
  // line break would be read as a key or a section.
  void comment(const QString& c) { text_ += QStringLiteral("; ") + c + QLatin1Char('\n'); }
  // Name and value go out as they are, with no quoting or escaping, so neither may hold a line
  // break and the name may not hold an equals sign.
  void key(const QString& name, const QString& value) { text_ += name + QLatin1Char('=') + value + QLatin1Char('\n'); }
  void key(const QString& name, int value) { key(name, QString::number(value)); }
  // X, Y and the size with the given suffixes ("W"/"H" or "Width"/"Height").
  void box(const QString& prefix, const Box& b, const char* x, const char* w, const char* h) {
    key(prefix + QLatin1String(x), b.x);
    key(prefix + QStringLiteral("Y"), b.y);
    key(prefix + QLatin1String(w), b.w);
    key(prefix + QLatin1String(h), b.h);
  }
  // The highlight suffix goes at the very end of the key, after the property:
  // "ZoneListPisteNumPiste" with "Hilight" gives ZoneListPisteNumPisteFontSizeHilight. With the
  // default empty suffix the same prefix gives the normal state, so both states can be written
  // into one section without their keys colliding.
  void style(const QString& prefix, const QString& font, const TextStyle& s, const char* hilightSuffix = "") {
    const QString hs = QLatin1String(hilightSuffix);
    key(prefix + QStringLiteral("Font") + hs, font);
    key(prefix + QStringLiteral("FontSize") + hs, s.size);
    key(prefix + QStringLiteral("FontColor") + hs, ColourText(s.color));
  }
  const QString& text() const { return text_; }

 private:
  // Append-only. Each helper finishes its own line with a newline, so the next can start at the
  // beginning of a line; section() also tests for empty text to tell whether it opens the file.
  QString text_;
};

}  // namespace

// Builds the whole text first and opens the file last, so an existing theme.ini is truncated only
// when its replacement is ready. Returns false after printing the path if opening or writing
// reports an error.
bool WriteThemeIni(const Layout& l, const QString& dir) {
  IniWriter w;
  w.comment(QStringLiteral("Melodeck default theme. Written by tools/themegen: edit the layout there and run it again."));
  w.comment(QStringLiteral("Positions and sizes are design pixels of a %1 x %2 screen; font sizes are points; colours are R,G,B.")
                .arg(l.design.width()).arg(l.design.height()));

  w.section(QStringLiteral("zonelist"), QStringLiteral("The zone list: its rectangle, the two pages that turn, the touch buttons, the cell styles."));
  w.box(QStringLiteral("ZoneList"), l.zoneList, "X", "Width", "Height");
  w.box(QStringLiteral("ZoneListPageGauche"), l.pageLeft, "X", "Width", "Height");
  w.box(QStringLiteral("ZoneListPageDroite"), l.pageRight, "X", "Width", "Height");
  w.box(QStringLiteral("ZoneListNavigationBack"), l.navBack, "x", "Width", "Height");
  w.box(QStringLiteral("ZoneListNavigationPreviewPage"), l.navPrev, "x", "Width", "Height");
  w.box(QStringLiteral("ZoneListNavigationNextPage"), l.navNext, "x", "Width", "Height");
  w.key(QStringLiteral("ZoneListNbTracksParColonne"), l.cellsPerColumn);
  w.style(QStringLiteral("ZoneListPisteNumSaisie"), l.font, l.label);
  w.style(QStringLiteral("ZoneListPisteNumSaisie"), l.font, l.labelHi, "Hilight");
  w.style(QStringLiteral("ZoneListPisteNumPiste"), l.font, l.number);
  w.style(QStringLiteral("ZoneListPisteNumPiste"), l.font, l.numberHi, "Hilight");
  w.style(QStringLiteral("ZoneListPisteTitreTitre"), l.font, l.title);
  w.style(QStringLiteral("ZoneListPisteTitreInterprete"), l.font, l.artist);
  w.style(QStringLiteral("ZoneListPisteTitreTitre"), l.font, l.titleHi, "Hilight");
  w.style(QStringLiteral("ZoneListPisteTitreInterprete"), l.font, l.artistHi, "Hilight");

  // Both orientations use the same six key names and are told apart by the section alone, so the
  // section has to be opened here before the keys. Sharing the code keeps the two sets of names
  // identical.
  auto origins = [&](const QString& name, const QString& comment, QPoint main, QPoint playlist, QPoint command) {
    w.section(name, comment);
    w.key(QStringLiteral("BlockMainX"), main.x());
    w.key(QStringLiteral("BlockMainY"), main.y());
    w.key(QStringLiteral("BlockPlaylistX"), playlist.x());
    w.key(QStringLiteral("BlockPlaylistY"), playlist.y());
    w.key(QStringLiteral("BlockCommandX"), command.x());
    w.key(QStringLiteral("BlockCommandY"), command.y());
  };
  origins(QStringLiteral("horitontal"), QStringLiteral("Block origins for Orientation=horizontal (the section name is spelled so on purpose)."),
          l.mainH, l.playlistH, l.commandH);
  origins(QStringLiteral("vertical"), QStringLiteral("Block origins for any other Orientation: the queue above the main block."),
          l.mainV, l.playlistV, l.commandV);

  w.section(QStringLiteral("BlockPlaylist"), QStringLiteral("The queue viewport and its rows; then the five buttons, relative to the block."));
  w.box(QStringLiteral("BlockPlaylistPlaylist"), l.queue, "X", "W", "H");
  w.style(QStringLiteral("BlockPlaylistPlaylist"), l.font, l.row);
  // style() covers only font, size and colour, so the offset is written by hand. Its highlighted
  // twin below follows the same pattern, with the suffix last.
  w.key(QStringLiteral("BlockPlaylistPlaylistFontDecal"), l.decal);
  w.style(QStringLiteral("BlockPlaylistPlaylist"), l.font, l.rowHi, "Hilight");
  w.key(QStringLiteral("BlockPlaylistPlaylistFontDecalHilight"), l.decalHi);
  // Names are matched to l.playlistButtons by index alone: entry 2 is written as
  // BlockPlaylistBtnRemove. Reordering either side without the other would give buttons each
  // other's rectangles.
  const char* playlistNames[5] = {"Down", "Up", "Remove", "Load", "Save"};
  for (int i = 0; i < 5; ++i)
    w.box(QStringLiteral("BlockPlaylistBtn") + QLatin1String(playlistNames[i]), l.playlistButtons[i], "X", "W", "H");

  w.section(QStringLiteral("BlockMain"), QStringLiteral("Credits, remaining time, the two message lines and the five buttons, relative to the block."));
  struct TextBox { const char* name; const Box* box; const TextStyle* style; };
  // The table holds pointers into the layout, not copies; they stay valid because l outlives the
  // call. The name completes the key prefix, so "Remain" yields BlockMainRemainX,
  // BlockMainRemainFontSize and so on.
  const TextBox boxes[4] = {{"InsertCoin", &l.credits, &l.creditsStyle},
                            {"Remain", &l.remain, &l.remainStyle},
                            {"InfosZoneLigne1", &l.line1, &l.line1Style},
                            {"InfosZoneLigne2", &l.line2, &l.line2Style}};
  for (const TextBox& b : boxes) {
    const QString prefix = QStringLiteral("BlockMain") + QLatin1String(b.name);
    w.box(prefix, *b.box, "X", "W", "H");
    w.style(prefix, l.font, *b.style);
  }
  // Paired by index with l.mainButtons, so the order here must follow the layout's.
  const char* mainNames[5] = {"Preview", "Stop", "Play", "Pause", "Next"};
  for (int i = 0; i < 5; ++i)
    w.box(QStringLiteral("BlockMainBtn") + QLatin1String(mainNames[i]), l.mainButtons[i], "X", "W", "H");

  w.section(QStringLiteral("zonecommand"), QStringLiteral("Text boxes of one command row (rows are command_listbox.png high)."));
  struct RowBox { const char* name; const Box* box; const TextStyle* normal; const TextStyle* hilight; };
  // Each row has one rectangle but two styles: highlighting changes the font keys and never the
  // geometry.
  const RowBox rows[3] = {{"ListBoxTexte", &l.cmdLabel, &l.cmdLabelStyle, &l.cmdLabelHi},
                          {"ListBoxChoiceTexte", &l.cmdChoice, &l.cmdChoiceStyle, &l.cmdChoiceHi},
                          {"BtnTexte", &l.cmdBtn, &l.cmdBtnStyle, &l.cmdBtnHi}};
  for (const RowBox& r : rows) {
    const QString prefix = QStringLiteral("BlockCommand") + QLatin1String(r.name);
    w.box(prefix, *r.box, "X", "W", "H");
    w.style(prefix, l.font, *r.normal);
    w.style(prefix, l.font, *r.hilight, "Hilight");
  }

  // Every cell section is written, also for cells beyond ZoneListNbTracksParColonne.
  for (int side = 0; side < 2; ++side) {
    const auto& cells = side == 0 ? l.left : l.right;
    for (size_t i = 0; i < cells.size(); ++i) {
      const Cell& c = cells[i];
      // Section numbers start at 1 and restart for the right page: index 0 becomes zonelistGauche1
      // on the left and zonelistDroite1 on the right. Only the first cell of a page passes a
      // comment; the others pass an empty string, which section() skips.
      w.section(QStringLiteral("%1%2").arg(side == 0 ? QStringLiteral("zonelistGauche") : QStringLiteral("zonelistDroite")).arg(i + 1),
                i == 0 ? (side == 0 ? QStringLiteral("Cells of the left page; [AP] shows the page letter, key 33 types it.")
                                    : QStringLiteral("Cells of the right page."))
                       : QString());
      w.box(QStringLiteral("ZoneListPisteNumSaisie"), c.label, "X", "W", "H");
      w.key(QStringLiteral("ZoneListPisteNumSaisieLibele"), c.libele);
      w.key(QStringLiteral("ZoneListPisteNumSaisieKeys"), c.keys);
      w.box(QStringLiteral("ZoneListPisteNumPiste"), c.number, "X", "W", "H");
      w.box(QStringLiteral("ZoneListPisteCover"), c.cover, "X", "W", "H");
      w.box(QStringLiteral("ZoneListPisteTitre"), c.title, "X", "W", "H");
      w.box(QStringLiteral("ZoneListPisteHilight"), c.hilight, "X", "W", "H");
    }
  }

  w.section(QStringLiteral("keyboard"), QStringLiteral("The on-screen keyboard: pixels of keyboard.png. KeyKey is the character typed (8 deletes, 13 saves)."));
  w.box(QStringLiteral("Title"), l.kbTitle, "X", "W", "H");
  w.style(QStringLiteral("Title"), l.font, l.kbTitleStyle);
  w.box(QStringLiteral("Texte"), l.kbText, "X", "W", "H");
  w.style(QStringLiteral("Texte"), l.font, l.kbTextStyle);
  w.box(QStringLiteral("BtnTexte"), l.kbBtn, "X", "W", "H");
  w.style(QStringLiteral("BtnTexte"), l.font, l.kbBtnStyle);
  w.style(QStringLiteral("BtnTexte"), l.font, l.kbBtnHi, "Hilight");
  w.key(QStringLiteral("KeyNbLines"), int(l.keys.size()));
  // Lines and columns are counted from 1 in the file but from 0 in the layout. Each line writes
  // its own column count, so lines may differ in length.
  for (size_t li = 0; li < l.keys.size(); ++li) {
    const int line = int(li) + 1;
    w.key(QStringLiteral("KeyNbCols%1").arg(line), int(l.keys[li].size()));
    for (size_t ci = 0; ci < l.keys[li].size(); ++ci) {
      const Key& k = l.keys[li][ci];
      // Line first, then column: li = 1 and ci = 2 give "2-3", and so keys such as KeyX2-3 and
      // KeyW2-3.
      const QString at = QStringLiteral("%1-%2").arg(line).arg(ci + 1);
      w.key(QStringLiteral("KeyX") + at, k.box.x);
      w.key(QStringLiteral("KeyY") + at, k.box.y);
      w.key(QStringLiteral("KeyW") + at, k.box.w);
      w.key(QStringLiteral("KeyH") + at, k.box.h);
      w.key(QStringLiteral("KeyKey") + at, k.code);
    }
  }

  const QString path = QDir(dir).filePath(QStringLiteral("theme.ini"));
  QFile f(path);
  // The write is attempted only if the open succeeded, and it returns -1 on error, hence the test
  // for a negative value. Opening does not create folders, so dir must already exist. Without the
  // Text flag, line ends stay a bare newline on every platform.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(w.text().toUtf8()) < 0) {
    std::fprintf(stderr, "themegen: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// The font keeps the file name of its source, while the licence gets a fixed name whatever its
// source is called. If the second copy fails, the font copied first stays in the folder.
bool CopyFont(const Layout& l, const QString& dir) {
  const QDir d(dir);
  const QString font = d.filePath(QFileInfo(l.fontFile).fileName());
  const QString licence = d.filePath(QStringLiteral("DejaVuSans-LICENSE.txt"));
  // QFile::copy refuses to overwrite, so without these removals a second run into the same folder
  // would fail. Their results are ignored because a missing file, as on a first run, also counts
  // as failure; a file that really cannot be removed makes the copy below fail instead.
  QFile::remove(font);
  QFile::remove(licence);
  if (!QFile::copy(l.fontFile, font) || !QFile::copy(l.fontLicence, licence)) {
    // Both paths are printed because the condition does not tell which copy failed.
    std::fprintf(stderr, "themegen: cannot copy %s and its licence %s (package fonts-dejavu-core)\n",
                 qPrintable(l.fontFile), qPrintable(l.fontLicence));
    return false;
  }
  // Gives both copies mode 0644 whatever the source files had, so that the owner can replace them
  // and everyone can read them. The outcome does not affect the return value.
  QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  QFile::setPermissions(licence, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  return true;
}

}  // namespace melodeck::themegen
