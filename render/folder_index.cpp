#include "render/folder_index.h"

#include "platform/fs/fs.h"
#include "platform/text/fold_case.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace melodeck {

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
      listing.folded.insert(FoldCase(name), name);
    }
  }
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
  const QString stem = current.isEmpty() ? name + u'.' : name.left(name.size() - current.size());
  return FindFile(ParentFolder(path), stem + extension);
}

const QStringList& FolderIndex::Subfolders(const QString& folder) { return ListingOf(folder).folders; }

}  // namespace melodeck
