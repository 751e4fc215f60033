#pragma once

#include <QString>

#include <cstdint>

namespace melodeck {

struct FolderState;

// stats.ini counts how often each track, and each folder with every folder above it, was
// chosen; pathconfig.ini holds per-folder options that override config.ini for one folder.
// Both live in the program folder and are read and written key by key.
QString StatsIniFile(const QString& programFolder);
QString PathConfigIniFile(const QString& programFolder);
QString ConfigIniFile(const QString& programFolder);

inline const QString kPayingCount = QStringLiteral("PayingCount");

// The leading decimal number of a stored count; anything else counts 0.
std::int64_t ParseCount(const QString& text);

// The count of a folder path or a track's file name.
std::int64_t ReadPlayCount(const QString& programFolder, const QString& key);

// Counts one track chosen into the queue: its file name, its folder and every folder above
// it up to the root, each one more, in one atomic rewrite of stats.ini.
bool CountChosenTrack(const QString& programFolder, const QString& trackName, const QString& folder);

// The count key of the play-count order: 1,000,000 minus the count in seven digits, so that
// ascending text is descending count (counts are held to 0..999,999).
QString CountSortKey(std::int64_t count);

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
