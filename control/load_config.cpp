/*
 * Fills the configuration in the form's state from config.ini and applies at once the settings
 * that act outside it: the display mode, the pointer and the LED strip. LoadConfig runs top to
 * bottom: the music folder first, since the program ends without one, then the display mode, then
 * the remaining settings group by group. Values stay text, fetched through ReadConfigValue, which
 * sets their case and trimming. A load may run again on the same form, so some settings keep their
 * earlier value when the file gives none, while the others become empty.
 */
#include "control/load_config.h"

#include <QRegularExpression>

#include "control/form_main.h"
#include "control/settings_window.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/wait.h"

namespace melodeck {

namespace {

// The read modes of config.ini values (the INI service has already dropped the blanks
// around a value).
class ConfigReader {
 public:
  explicit ConfigReader(QString file) : file_(std::move(file)) {}
  // Case is untouched, which matters for paths and for values later compared exactly.
  QString Raw(const char* section, const char* key) const { return Read(section, key, ConfigReadMode::kRaw); }
  QString Lower(const char* section, const char* key) const { return Read(section, key, ConfigReadMode::kLower); }
  QString TrimLower(const char* section, const char* key) const {
    return Read(section, key, ConfigReadMode::kTrimLower);
  }
  // Assigns only a non-empty value: an empty or missing key keeps the earlier one.
  static void Keep(QString& variable, const QString& value) {
    // On a reload, removing the Fullscreen line therefore leaves full screen as it was; turning it
    // off takes a written value such as "false".
    if (!value.isEmpty()) variable = value;
  }

 private:
  QString Read(const char* section, const char* key, ConfigReadMode mode) const {
    return ReadConfigValue(file_, QLatin1String(section), QLatin1String(key), mode);
  }

  // Only the path is held, no content, so a reader made before the settings window opens can be
  // asked again after it closes.
  QString file_;
};

// config.ini that is missing, unreadable or not text reads as empty: say which it is.
void LogConfigFileProblem(const QString& file) {
  switch (IniFileStateOf(file)) {
    case IniFileState::kText:
    case IniFileState::kTooLarge:  // the INI layer says so itself
      return;
    case IniFileState::kMissing:
      LogLine(QStringLiteral(" : Fichier config.ini absent : ") + file);
      return;
    case IniFileState::kUnreadable:
      LogLine(QStringLiteral(" : Fichier config.ini illisible : ") + file);
      return;
    case IniFileState::kNotText:
      LogLine(QStringLiteral(" : Fichier config.ini qui n'est pas du texte : ") + file);
      return;
  }
}

// The music folder as configured, or "" when none is set or the folder does not exist.
QString ReadStartPath(const ConfigReader& ini) {
  // An unset path returns silently and a folder that does not exist is logged, but the caller gets
  // "" for both and treats them alike.
  const QString path = NormalizeFolderPath(ini.Raw("Main", "StartPath"));
  if (path.isEmpty() || IsFolder(path)) return path;
  LogLine(QStringLiteral(" : Dossier de musique (StartPath) introuvable : ") + path);
  return QString();
}

void GiveBackStartMode(Form_Main& f) {
  const DisplayModeOrig& o = f.state.display;
  LogLine(QStringLiteral(" : Changement de la résolution d'écran"));
  f.displayMode.ChangeResolution(o.ScreenWidthOrig, o.ScreenHeightOrig, o.ScreenBitsOrig);
}

}  // namespace

QString ReadConfigValue(const QString& file, const QString& section, const QString& key, ConfigReadMode mode) {
  const QString value = ReadIni(file, section, key);
  switch (mode) {
    case ConfigReadMode::kRaw: return value;
    case ConfigReadMode::kLower: return value.toLower();
    case ConfigReadMode::kTrimLower: return value.trimmed().toLower();
  }
  // Reached only by a mode outside the three enumerators; the value then goes back as read.
  return value;
}

std::optional<DisplayMode> ParseFullscreenSize(const QString& value) {
  // "1920x1080 32 bits" gives 1920, 1080 and 32. The depth needs a blank before it and may omit
  // "bits", but "bits" without a number does not match. The digit limits keep each number well
  // within an int.
  static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,5})\s*x\s*(\d{1,5})(?:\s+(\d{1,3})\s*(?:bits)?)?\s*$)"));
  const QRegularExpressionMatch m = pattern.match(value.toLower());
  if (!m.hasMatch()) return std::nullopt;
  // Without a depth the third capture is empty and toInt gives 0, which the caller takes as "no
  // depth given".
  const DisplayMode mode{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
  if (mode.width <= 0 || mode.height <= 0) return std::nullopt;
  return mode;
}

// False means the program has ended, before or during the load, and the caller must stop there.
// True means the settings were read, even if the display mode could not be changed.
bool LoadConfig(Form_Main& f) {
  // A way out taken while a window was up (the settings window before a reload, say): nothing
  // more is read, and no mode set after the end gave it back.
  if (f.Quitting()) return false;
  Configuration& c = f.state.config;
  const ConfigReader ini(f.ConfigIni());
  LogLine(QStringLiteral(" : Récupération des parametres de config dans le fichier config.ini (LoadConfig)"));
  LogConfigFileProblem(f.ConfigIni());

  c.StartPath = ReadStartPath(ini);
  if (c.StartPath.isEmpty()) {
    // The heartbeat is halted while the settings window is up, so its handler does not run on a
    // half-loaded configuration.
    f.Timer1.stop();
    SetApplicationPointer(AppPointer::Arrow);
    if (f.settingsWindow) f.settingsWindow->ShowFormConfig(f);
    // Tested before the timer restarts: ExitProgram has stopped the timers, and starting Timer1
    // again would undo that.
    if (f.Quitting()) return false;
    SetApplicationPointer(AppPointer::Hourglass);
    f.Timer1.start();
    // Without a settings window nothing has had a chance to set the folder, so this second read
    // normally fails too and the program ends.
    c.StartPath = ReadStartPath(ini);
    if (c.StartPath.isEmpty()) {
      LogLine(QStringLiteral(" : Aucun dossier de musique (StartPath) dans config.ini : fin du programme"));
      // Fullscreen has not been read yet in this call, so this tests the value left by an earlier
      // load, the one that could have changed the mode.
      if (c.Fullscreen == QLatin1String("true")) GiveBackStartMode(f);
      ProcessEventsOnce();
      f.ExitProgram(kExitNoMusicFolder);
      return false;
    }
  }

  ini.Raw("Main", "LastPath");  // read, not used
  c.Theme = ini.Raw("Main", "Theme");
  ConfigReader::Keep(c.Fullscreen, ini.Lower("Main", "Fullscreen"));
  ConfigReader::Keep(c.FullscreenSize, ini.Lower("Main", "FullscreenSize"));

  if (c.Fullscreen == QLatin1String("true")) {
    if (const std::optional<DisplayMode> mode = ParseFullscreenSize(c.FullscreenSize)) {
      // "1280x720" leaves bits at 0, so the depth found at start is used with the new size.
      const bool bits = mode->bits > 0;
      const bool done = f.displayMode.ChangeResolution(mode->width, mode->height,
                                                       bits ? mode->bits : f.state.display.ScreenBitsOrig);
      LogLine(done ? QStringLiteral(" : Changement de la résolution d'écran")
                   : QStringLiteral(" : Changement de la résolution d'écran impossible"));
    } else {
      LogLine(QStringLiteral(" : FullscreenSize illisible, mode d'affichage inchangé : ") + c.FullscreenSize);
    }
  }
  ProcessEventsOnce();

  c.PositionLeft = ini.Raw("Main", "PositionLeft");
  c.PositionTop = ini.Raw("Main", "PositionTop");
  c.PositionWidth = ini.Raw("Main", "PositionWidth");
  c.PositionHeight = ini.Raw("Main", "PositionHeight");
  // Orientation survives a missing key, whereas the positions around it become empty.
  ConfigReader::Keep(c.Orientation, ini.TrimLower("Main", "Orientation"));
  c.VideoPositionLeft = ini.Raw("Main", "VideoPositionLeft");
  c.VideoPositionTop = ini.Raw("Main", "VideoPositionTop");
  c.VideoPositionWidth = ini.Raw("Main", "VideoPositionWidth");
  c.VideoPositionHeight = ini.Raw("Main", "VideoPositionHeight");
  c.PlayTransitionSound = ini.TrimLower("Main", "PlayTransitionSound");
  c.DefaultOrder = ini.TrimLower("Main", "DefaultOrder");
  // Just "false" hides the pointer below; a missing or different value leaves it visible.
  c.TactileMode = ini.TrimLower("Main", "tactilemode");

  // Keyboard operation hides the pointer over the jukebox (its surfaces are children of the
  // window and take its pointer).
  SetTransparentPointer(&f, c.TactileMode == QLatin1String("false"));

  c.ShowFolderCover = ini.TrimLower("Main", "ShowFolderCover");
  c.ShowFileCover = ini.TrimLower("Main", "ShowFileCover");
  c.ShowCover = ini.TrimLower("Main", "ShowCover");
  // The folder state has its own copy of ShowBigCover, set back to the configured value by each
  // complete load.
  f.state.folders.FolderShowBigCover = ini.TrimLower("Main", "ShowBigCover");
  c.ShowMp3CoverTag = ini.TrimLower("Main", "ShowMp3CoverTag");
  c.ShowTrackNum = ini.TrimLower("Main", "ShowTrackNum");
  c.ShowMainZone = ini.TrimLower("Main", "ShowMainZone");
  c.ActiveMainZone = ini.TrimLower("Main", "ActiveMainZone");
  c.ShowPlaylistZone = ini.TrimLower("Main", "ShowPlaylistZone");
  c.ActivePlaylistZone = ini.TrimLower("Main", "ActivePlaylistZone");
  c.ShowCommandZone = ini.TrimLower("Main", "ShowCommandZone");
  c.ActiveCommandZone = ini.TrimLower("Main", "ActiveCommandZone");
  c.ManageCoin = ini.TrimLower("Main", "ManageCoin");
  c.ShowBigCover = ini.TrimLower("Main", "ShowBigCover");

  // Key codes stay text until KeyActionOf tests them. Emptying one of these settings unbinds its
  // key, since an empty setting matches nothing.
  c.KeyHaut = ini.Raw("Key", "haut");
  c.KeyBas = ini.Raw("Key", "bas");
  c.KeyGauche = ini.Raw("Key", "gauche");
  c.KeyDroite = ini.Raw("Key", "droite");
  c.KeyValider = ini.Raw("Key", "Valider");
  c.KeyRetour = ini.Raw("Key", "retour");
  c.KeyConfig = ini.Raw("Key", "Config");
  c.KeyQuitter = ini.Raw("Key", "Quitter");
  c.KeyGotoNextZone = ini.Raw("Key", "gotonextzone");
  c.KeyInsertCoin = ini.Raw("Key", "insertcoin");
  c.KeyAddToFav = ini.Raw("Key", "addtofav");
  ini.Raw("Key", "fav");  // read, not used
  // The five playback keys differ: an emptied setting leaves the earlier key bound.
  ConfigReader::Keep(c.KeyPreview, ini.Raw("Key", "Preview"));
  ConfigReader::Keep(c.KeyStop, ini.Raw("Key", "Stop"));
  ConfigReader::Keep(c.KeyPlay, ini.Raw("Key", "Play"));
  ConfigReader::Keep(c.KeyPause, ini.Raw("Key", "Pause"));
  ConfigReader::Keep(c.KeyNext, ini.Raw("Key", "Next"));

  // Read without lowering the case, so "True" does not turn the LEDs on: the LED code compares
  // with "true" exactly.
  c.RGBLedsActive = ini.Raw("RGBLeds", "Active");
  c.Commport = ini.Raw("RGBLeds", "Commport");
  c.NbLeds = ini.Raw("RGBLeds", "NbLeds");
  c.Stereo = ini.Raw("RGBLeds", "Stereo");
  // Must follow the four reads above, as it takes its values from the configuration. NbLeds "60"
  // with Stereo "true" gives 30 LEDs a side. The port is not opened here.
  ReadLedStrip(f);

  LogLine(QStringLiteral(" : Fin chargement config "));
  return true;
}

}  // namespace melodeck
