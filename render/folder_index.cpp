/*
 * Answers file lookups from folder listings held in memory. FolderIndex lists a folder the first
 * time it is asked about and finds names by exact match, then by folded case. KeptFolderIndex
 * wraps one and decides before each lookup whether the listing may still be used, by comparing the
 * folder's modification time with the one stored in stamps_. A listing without a stamp is dropped
 * at the next lookup.
 */
#include "render/folder_index.h"

#include "platform/fs/fs.h"
#include "platform/text/fold_case.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <ctime>

namespace melodeck {

namespace {

constexpr std::int64_t kSettledNs = 2'000'000'000;
constexpr qsizetype kKeptNamesMax = 100'000;

// The folder's modification time in ns; -1 when it cannot be read.
std::int64_t ModifiedNs(const QString& folder) {
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return -1;
  return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::int64_t NowNs() {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

// A folder that can't be read gives an empty listing, which is kept like any other. The reference
// holds only until listings_ next changes.
const FolderIndex::Listing& FolderIndex::ListingOf(const QString& folder) {
  auto it = listings_.find(folder);
  if (it != listings_.end()) return *it;
  Listing listing;
  QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    entries.next();
    const QFileInfo info = entries.fileInfo();
    const QString name = info.fileName();
    if (info.isDir()) {
      listing.folders.append(name);
    } else if (info.isFile()) {
      listing.files.insert(name);
      // Of names that differ only in case, the last one listed wins here; an exact request still
      // finds the others through files.
      listing.folded.insert(FoldCase(name), name);
    }
  }
  names_ += listing.files.size() + listing.folders.size();
  return *listings_.insert(folder, std::move(listing));
}

QString FolderIndex::FindFile(const QString& folder, const QString& name) {
  const Listing& listing = ListingOf(folder);
  if (listing.files.contains(name)) return JoinPath(folder, name);
  const auto it = listing.folded.constFind(FoldCase(name));
  return it == listing.folded.constEnd() ? QString() : JoinPath(folder, *it);
}

QString FolderIndex::FindSibling(const QString& path, const QString& extension) {
  const QString name = LastComponent(path);
  const QString current = FileExtension(name);
  // The stem keeps its dot: "Song.flac" gives "Song." and a name without extension gets one added,
  // so `extension` comes without a dot.
  const QString stem = current.isEmpty() ? name + u'.' : name.left(name.size() - current.size());
  return FindFile(ParentFolder(path), stem + extension);
}

void FolderIndex::Forget(const QString& folder) {
  const auto it = listings_.find(folder);
  if (it == listings_.end()) return;
  names_ -= it->files.size() + it->folders.size();
  listings_.erase(it);
}

QString KeptFolderIndex::FindFile(const QString& folder, const QString& name) {
  // Read before the listing: if the folder changes while it is being listed, the stored time is
  // the older one and the next lookup lists again.
  const std::int64_t stamp = ModifiedNs(folder);
  const auto kept = stamps_.constFind(folder);
  if (kept == stamps_.constEnd() || *kept != stamp) {
    index_.Forget(folder);
    stamps_.remove(folder);
    // Checked only before a new listing, so the total can pass the bound by one folder's names;
    // then everything is dropped at once.
    if (index_.Names() > kKeptNamesMax) {
      index_ = FolderIndex();
      stamps_.clear();
    }
  }
  const QString found = index_.FindFile(folder, name);
  // A time in the future gives a negative age, so that folder is not kept either.
  if (stamp >= 0 && NowNs() - stamp >= kSettledNs)
    stamps_.insert(folder, stamp);
  else
    index_.Forget(folder);  // listed afresh next time
  return found;
}

const QStringList& FolderIndex::Subfolders(const QString& folder) { return ListingOf(folder).folders; }

}  // namespace melodeck
