#pragma once

#include <QHash>

#include <cstdint>
#include <QSet>
#include <QString>
#include <QStringList>

namespace melodeck {

// The folders one paint of the zone list looks into, each listed once on first use: file
// names are found without regard to letter case (an exact match wins), as covers and
// videos beside the music are named "Folder.jpg" or "Song.AVI" as often as not. Hidden
// entries (a leading ".") are left out, as the folder list leaves them out. Keep one for a
// single paint: what changes on disk meanwhile is not seen.
class FolderIndex {
 public:
  // The path of the regular file `name` in `folder`, or "" when there is none.
  QString FindFile(const QString& folder, const QString& name);
  // The file beside `path` named as it is with its extension (what follows the last "." of
  // the name) replaced by `extension` ("Song.flac" -> "Song.jpg"), or "" when there is none.
  QString FindSibling(const QString& path, const QString& extension);
  // The folder's subfolders (names), in the order the system lists them.
  const QStringList& Subfolders(const QString& folder);
  // The next look into `folder` lists it again.
  void Forget(const QString& folder);
  // The names listed so far, over all folders.
  qsizetype Names() const { return names_; }

 private:
  struct Listing {
    QSet<QString> files;             // names of the regular files
    QHash<QString, QString> folded;  // case-folded name -> one of those names
    QStringList folders;
  };
  const Listing& ListingOf(const QString& folder);

  QHash<QString, Listing> listings_;
  qsizetype names_ = 0;
};

// A FolderIndex kept from one look to the next, as the big cover of the entry under the cursor
// uses it: a folder is listed again only once it has changed on disk (adding, removing or
// renaming an entry changes the folder's modification time), so a cursor move in a folder of
// thousands of tracks costs a stat, not a listing. A folder changed under two seconds ago is
// not kept, as a file system with a coarse clock could hide a second change within the same
// tick; nor are more than a bounded number of names.
class KeptFolderIndex {
 public:
  // As FolderIndex::FindFile.
  QString FindFile(const QString& folder, const QString& name);

 private:
  FolderIndex index_;
  QHash<QString, std::int64_t> stamps_;  // folder -> its modification time (ns) when listed
};

}  // namespace melodeck
