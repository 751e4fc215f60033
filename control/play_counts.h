#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace melodeck {

// stats.ini counts how often each track, and each folder with every folder above it, was
// chosen. It lives in the program folder.
QString StatsIniFile(const QString& programFolder);

inline const QString kPayingCount = QStringLiteral("PayingCount");

// The leading decimal number of a stored count; anything else counts 0.
std::int64_t ParseCount(const QString& text);

// The count of a folder path or a track's file name.
std::int64_t ReadPlayCount(const QString& programFolder, const QString& key);

// Counts one track chosen into the queue: its file name, its folder and every folder above
// it up to the root, each one more, in one atomic rewrite of stats.ini.
bool CountChosenTrack(const QString& programFolder, const QString& trackName, const QString& folder);

// Several chosen tracks in one atomic rewrite, as if counted one after the other.
struct ChosenTrack {
  QString trackName;
  QString folder;
};
bool CountChosenTracks(const QString& programFolder, const std::vector<ChosenTrack>& tracks);

// The count key of the play-count order: 1,000,000 minus the count in seven digits, so that
// ascending text is descending count (counts are held to 0..999,999).
QString CountSortKey(std::int64_t count);

}  // namespace melodeck
