/*
 * Finds the order and display switches of one folder in pathconfig.ini, whose sections are folder
 * paths, and supplies a fallback for empty values. Readers and writer all pass the folder through
 * NormalizeFolderPath, so they must keep doing so to meet in the same section. Nothing is kept
 * between calls here.
 */
#include "model/folder_options.h"

#include "model/state.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"

namespace melodeck {

QString PathConfigIniFile(const QString& programFolder) {
  return JoinPath(programFolder, QStringLiteral("pathconfig.ini"));
}
QString ConfigIniFile(const QString& programFolder) { return JoinPath(programFolder, QStringLiteral("config.ini")); }

namespace {
QString Trimmed(const QString& s) { return s.trimmed(); }
}  // namespace

QString ReadFolderOrder(const QString& programFolder, const QString& folder, const QString& defaultOrder) {
  const QString order = Trimmed(ReadIni(PathConfigIniFile(programFolder), NormalizeFolderPath(folder), QStringLiteral("Order")));
  // Trimming comes first, so an order made only of spaces also gives defaultOrder.
  return order.isEmpty() ? defaultOrder : order;
}

QString ReadFolderSwitch(const QString& programFolder, const QString& folder, const QString& key) {
  const bool bigTitle = key.compare(QStringLiteral("ShowBigtitle"), Qt::CaseInsensitive) == 0;
  QString value = Trimmed(ReadIni(PathConfigIniFile(programFolder), NormalizeFolderPath(folder), key));
  // Case matters to a test for exactly "true": "TRUE" under ShowCover becomes "true" and is on,
  // while "True" under ShowBigtitle stays as written and is off.
  if (!bigTitle) value = value.toLower();
  // "false" is a value too: it ends the search here, which lets a folder switch off what
  // config.ini switches on.
  if (!value.isEmpty()) return value;
  if (bigTitle) return QStringLiteral("false");
  // May still be empty when config.ini has no value either.
  return Trimmed(ReadIni(ConfigIniFile(programFolder), QStringLiteral("Main"), key)).toLower();
}

FolderSwitches ReadFolderSwitches(const QString& programFolder, const QString& folder) {
  FolderSwitches s;
  s.BigTitle = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowBigtitle"));
  s.Cover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowCover"));
  s.BigCover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowBigCover"));
  s.FolderCover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowFolderCover"));
  s.FileCover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowFileCover"));
  s.TrackNum = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowTrackNum"));
  s.Mp3CoverTag = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowMp3CoverTag"));
  return s;
}

// CurrentPath must be set before the call, as both reads take their section from it.
void ReadStartFolderOptions(FolderState& folders, const QString& programFolder, const QString& defaultOrder) {
  folders.CurrentOrder = ReadFolderOrder(programFolder, folders.CurrentPath, defaultOrder);
  const FolderSwitches s = ReadFolderSwitches(programFolder, folders.CurrentPath);
  folders.FolderShowBigTitle = s.BigTitle;
  folders.FolderShowCover = s.Cover;
  folders.FolderShowFolderCover = s.FolderCover;
  folders.FolderShowFileCover = s.FileCover;
  folders.FolderShowTrackNum = s.TrackNum;
  folders.FolderShowMp3CoverTag = s.Mp3CoverTag;
}

// The value goes out as given; trimming and lower-casing happen on reading.
bool WriteFolderOption(const QString& programFolder, const QString& folder, const QString& key,
                       const QString& value) {
  return WriteIni(PathConfigIniFile(programFolder), NormalizeFolderPath(folder), key, value);
}

}  // namespace melodeck
