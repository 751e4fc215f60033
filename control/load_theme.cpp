#include "control/load_theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "control/folder_list.h"
#include "control/form_main.h"
#include "control/procedures.h"
#include "model/theme_assets.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/toolkit/fonts.h"
#include "platform/toolkit/message_box.h"
#include "render/composition.h"
#include "render/painters.h"
#include "render/surface_sizing.h"
#include "theme/theme_ini.h"

namespace melodeck {

namespace {

const QString kDefaultTheme = QStringLiteral("default");
constexpr std::int64_t kMaxFontBytes = 64LL * 1024 * 1024;

// Whether two files hold the same bytes (a font of the fonts folder that is the theme's).
bool SameContent(const QString& a, const QString& b) {
  if (QFileInfo(a).size() != QFileInfo(b).size()) return false;
  QByteArray x, y;
  return ReadWholeFile(a, kMaxFontBytes, &x) && ReadWholeFile(b, kMaxFontBytes, &y) && x == y;
}

// The theme's TrueType files, "*.ttf" in any letter case, in name order.
QStringList ThemeFontFiles(const QString& themeFolder) {
  QStringList out;
  const QStringList names = QDir(themeFolder).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
  for (const QString& name : names)
    if (IsNormalFile(JoinPath(themeFolder, name))) out << name;
  return out;
}

// Installs each font of the theme into the user's font folder (when no file of that name is
// there yet) and registers it. The file registered is the theme's own: the installed copy
// when it holds the same bytes, else the theme folder's file. Stops once the program has
// ended while a message box was up.
void InstallThemeFonts(const Form_Main& f, const QString& themeFolder) {
  LogLine(QStringLiteral(" : Deplacement file1 vers ") + themeFolder);
  const QString fonts = UserFontsFolder();
  for (const QString& name : ThemeFontFiles(themeFolder)) {
    if (f.Quitting()) return;
    LogLine(QStringLiteral(" : TTF ") + name);
    const QString source = JoinPath(themeFolder, name);
    const QString installed = JoinPath(fonts, name);
    QString font = installed;
    if (!QFileInfo::exists(installed)) {
      LogLine(QStringLiteral(" : copie de ") + source + QStringLiteral(" vers ") + installed);
      if (!QDir().mkpath(fonts) || !QFile::copy(source, installed)) {
        LogLine(QStringLiteral(" : Echec de la copie de ") + source + QStringLiteral(" vers ") + installed);
        font = source;
      }
    } else if (!SameContent(installed, source)) {
      LogLine(QStringLiteral(" : ") + installed + QStringLiteral(" n'est pas la police du theme, ") + source +
              QStringLiteral(" est utilisee"));
      font = source;
    }
    if (RegisterFontFile(font)) {
      LogLine(QStringLiteral(" : AddFontResource ") + font);
      continue;
    }
    LogLine(QStringLiteral(" : Problème sur AddFontResource ") + font);
    MsgBox({ProgramTitle(),
            QStringLiteral("il y a eu un problème d'installation de la police de caractéres truetype sur votre "
                           "ordinateur. Copier le fichier '") +  // sic: "caractéres"
                name + QStringLiteral("' du dossier '") + themeFolder + QStringLiteral("' dans le dossier '") +
                fonts + QStringLiteral("/'"),
            MsgBoxButtons::Ok});
  }
}

}  // namespace

QString ThemeFolder(const JukeboxState& s) {
  return JoinPath(JoinPath(s.ProgramFolder, QStringLiteral("themes")), s.config.Theme);
}

void LoadTheme(Form_Main& f) {
  JukeboxState& s = f.state;
  LogLine(QStringLiteral(" : Chargement du theme ") + s.config.Theme + QStringLiteral(" (LoadTheme)"));
  const QString folder = ThemeFolder(s);
  bool usable = ReadThemeIni(folder, s.config.Orientation, &s.theme);
  if (usable) {
    LogLine(QStringLiteral(" : Position Pistes"));
    LoadThemePositionPistes(folder, &s.theme);
    InstallThemeFonts(f, folder);
    // The font's box and the skins' decoding let events through: a way out taken meanwhile
    // ends the load.
    if (f.Quitting()) return;
    LogLine(QStringLiteral(" : Chargement des images"));
    LoadThemeSkins(folder, s.skins);
    if (f.Quitting()) return;
    LogLine(QStringLiteral(" : Chargement des sons"));
    LoadThemeSounds(f.media, folder, s.sounds);
    usable = SizeJukeboxSurface(s, f.screen, f.CoverPrimaryScreen());
  }
  if (!usable && s.config.Theme != kDefaultTheme) {
    // A theme that cannot be laid out would leave a black or broken screen: the shipped
    // theme stands in for it (config.ini keeps the owner's choice).
    LogLine(QStringLiteral(" : Theme ") + s.config.Theme + QStringLiteral(" inutilisable, theme default charge"));
    s.config.Theme = kDefaultTheme;
    LoadTheme(f);
    return;
  }
  // Nothing left to stand in: the jukebox goes on, on a black screen, and says why.
  if (!usable) LogLine(QStringLiteral(" : Theme default inutilisable : ") + folder);
  s.preview.PreviewIndex = -1;
  CreateList(s, s.ProgramFolder);
  DrawZoneList(s, f.screen);
  RedrawJukebox(s, f.screen);
}

}  // namespace melodeck
