#pragma once

#include <QCollator>
#include <QString>

#include <vector>

#include "model/state.h"

namespace melodeck {

// The collation of the zone list: the user's locale, without regard to letter case,
// punctuation significant. Set up here once so every sorted list agrees.
QCollator ListCollator();

// Sorts entries by sort key, then type ("dir" < "file" < "playlist"), then by name (the
// entries of one folder share its path up to the name), then path (exactly, at the last).
void SortListEntries(std::vector<ListEntry>& entries);

struct FolderList {
  QString Order;                   // the order in force, as read ("alpha" when it was unknown)
  std::vector<ListEntry> Entries;  // sorted
};

// Lists one folder: its subfolders, audio and video files and saved playlists, an mp3 left
// out when a video of the same name stands beside it, in the folder's own order from
// pathconfig.ini (defaultOrder when it has none), counts from stats.ini in play-count order.
// An order that is neither "alpha" nor "playcount" falls back to "alpha" and is logged.
FolderList BuildFolderList(const QString& programFolder, const QString& folder, const QString& defaultOrder);

// Rebuilds the list of the current folder: List_List and CurrentOrder.
void CreateList(JukeboxState& state, const QString& programFolder);

}  // namespace melodeck
