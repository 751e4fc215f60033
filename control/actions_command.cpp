// The command zone's entries: the folder options, the general settings, the group change,
// the settings window and quit.
#include "control/actions.h"

#include "control/action_steps.h"
#include "control/form_main.h"
#include "model/folder_options.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"
#include "platform/toolkit/pointer.h"
#include "render/composition.h"
#include "render/painters.h"

namespace melodeck {

namespace {

// A word that changes a setting: an option of the current folder in pathconfig.ini, or a
// general setting in config.ini [Main] with its variable. Keys as written when added; an
// existing key keeps its spelling.
struct SettingWord {
  const char* word;
  const char* key;
  QString Configuration::*setting;  // nullptr: a folder option
  bool setsOrder;                   // CurrentOrder = V too, and the list is built again
  bool setsFolderBigCover;          // FolderShowBigCover = V too
};

constexpr SettingWord kSettingWords[] = {
    {"order", "Order", nullptr, true, false},
    {"bigtitle", "ShowBigtitle", nullptr, false, false},
    {"showcover", "ShowCover", nullptr, false, false},
    {"showtracknum", "ShowTrackNum", nullptr, false, false},
    {"generaltransitionsound", "PlayTransitionSound", &Configuration::PlayTransitionSound, false, false},
    {"generalmanagecoin", "ManageCoin", &Configuration::ManageCoin, false, false},
    {"generaldefaultorder", "Defaultorder", &Configuration::DefaultOrder, true, false},
    {"generalshowfoldercover", "Showfoldercover", &Configuration::ShowFolderCover, false, false},
    {"generalshowfilecover", "Showfilecover", &Configuration::ShowFileCover, false, false},
    {"generalshowcover", "Showcover", &Configuration::ShowCover, false, false},
    {"generalshowbigcover", "Showbigcover", &Configuration::ShowBigCover, false, true},
    {"generalshowmp3covertag", "Showmp3covertag", &Configuration::ShowMp3CoverTag, false, false},
    {"generalshowtracknum", "Showtracknum", &Configuration::ShowTrackNum, false, false},
};

void ApplySetting(Form_Main& f, const SettingWord& w, const QString& V) {
  JukeboxState& s = f.state;
  const QString key = QLatin1String(w.key);
  bool written = false;
  if (w.setting) {
    s.config.*w.setting = V;
    if (w.setsFolderBigCover) s.folders.FolderShowBigCover = V;
    written = WriteIni(f.ConfigIni(), QStringLiteral("Main"), key, V);
  } else {
    written = WriteFolderOption(s.ProgramFolder, s.folders.CurrentPath, key, V);
  }
  if (w.setsOrder) s.folders.CurrentOrder = V;
  if (!written) LogLine(QStringLiteral(" : Ecriture impossible du reglage ") + key + QStringLiteral(" = ") + V);
  // The list reads the order back (a folder's own order wins over the default); the zone
  // list reads the folder's switches back with their fallbacks.
  if (w.setsOrder) RebuildList(f);
  DrawZoneList(s, f.screen);
  DrawCommand(s, f.screen);
  RedrawJukebox(s, f.screen);
}

void ChangeGroup(Form_Main& f, const CommandEntry& entry) {
  CommandTable& c = f.state.command;
  bool ok = false;
  const int target = entry.CommandParam.trimmed().toInt(&ok);
  if (!ok || target < 0 || target >= kCommandGroups) {
    LogLine(QStringLiteral(" : Groupe de commandes inconnu : ") + entry.CommandParam);
    return;
  }
  if (c.CommandCurrentId >= 0 && c.CommandCurrentId < kCommandGroups)
    c.CommandSavedIndex[size_t(c.CommandCurrentId)] = c.CommandCurrentIndex;
  c.CommandCurrentId = std::int16_t(target);
  c.CommandCurrentIndex = target == 1 && c.CommandSavedIndex[1] > 0 ? c.CommandSavedIndex[1] : std::int16_t(1);
  DrawCommand(f.state, f.screen);
  RedrawJukebox(f.state, f.screen);
}

// The settings window, then the music root as at start-up and everything read again.
void OpenSettings(Form_Main& f) {
  JukeboxState& s = f.state;
  OpenSettingsWindow(f);

  FolderState& folders = s.folders;
  folders.CurrentPath = s.config.StartPath;
  LogLine(QStringLiteral(" : deplacement dir1 vers ") + folders.CurrentPath);
  folders.FolderDepth = 0;
  folders.FolderStackPath[0] = folders.CurrentPath;
  s.list.ZoneListPage = 0;
  folders.FolderStackPage[0] = 0;
  s.list.CursorColumn = 1;
  s.list.CursorRow = 1;

  if (!ReloadAfterSettings(f)) return;  // still no music folder: the program has ended
  SetApplicationPointer(AppPointer::Arrow);
  f.Timer1.start();
}

}  // namespace

void ValiderCommand(Form_Main& f) {
  LogLine(QStringLiteral(" : ValiderCommand"));
  const CommandTable& c = f.state.command;
  const CommandEntry& entry = c.Entry(c.CommandCurrentId, c.CommandCurrentIndex);
  const QString& word = entry.CommandName;
  for (const SettingWord& w : kSettingWords) {
    if (word != QLatin1String(w.word)) continue;
    const int choice = entry.CommandChoiceCurrent;
    ApplySetting(f, w, choice >= 0 && choice < kCommandChoices ? entry.CommandChoiceValue[size_t(choice)] : QString());
    return;
  }
  if (word == QLatin1String("changecommandcurrentid"))
    ChangeGroup(f, entry);
  else if (word == QLatin1String("config"))
    OpenSettings(f);
  else if (word == QLatin1String("quit"))
    f.QuitApplication();
}

}  // namespace melodeck
