#pragma once
// pathconfig.ini holds per-folder options that override config.ini for one folder. Both live
// in the program folder and are read and written key by key. The zone list reads the
// switches on every draw, the command zone writes them.

#include <QString>

namespace melodeck {

struct FolderState;

QString PathConfigIniFile(const QString& programFolder);
QString ConfigIniFile(const QString& programFolder);

// The folder's order from pathconfig.ini (trimmed, case kept), or defaultOrder when empty.
QString ReadFolderOrder(const QString& programFolder, const QString& folder, const QString& defaultOrder);

// The effective display switches of one folder.
struct FolderSwitches {
  QString BigTitle, Cover, FolderCover, FileCover, BigCover, TrackNum, Mp3CoverTag;
  bool operator==(const FolderSwitches&) const = default;
};

// One switch of pathconfig.ini with its fallback: trimmed (and lower-cased except
// "ShowBigtitle"); when empty, "ShowBigtitle" is "false" and every other switch is a fresh
// read of config.ini [Main] under the same key, trimmed and lower-cased.
QString ReadFolderSwitch(const QString& programFolder, const QString& folder, const QString& key);

// The seven switches as the zone list reads them on every draw.
FolderSwitches ReadFolderSwitches(const QString& programFolder, const QString& folder);

// Start-up: the start folder's order ("order", case kept, empty gives defaultOrder) and its
// switches, except ShowBigCover, which keeps the value config.ini gave it.
void ReadStartFolderOptions(FolderState& folders, const QString& programFolder, const QString& defaultOrder);

// Writes one folder option (the command zone's "order", "bigtitle", "showcover", "showtracknum").
bool WriteFolderOption(const QString& programFolder, const QString& folder, const QString& key,
                       const QString& value);

}  // namespace melodeck
