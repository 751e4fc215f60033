/*
 * Keeps covers in memory within a byte budget, dropping the least recently used first. Keys
 * include the file's size and modification time, so a changed file misses and its old entry ages
 * out. The list holds the order of use and the index points into it, so both must change together.
 */
#include "render/cover_cache.h"

#include <QFile>

#include <sys/stat.h>

namespace melodeck {

CoverCache::Source CoverCache::Source::Of(const QString& path) {
  // One stat, with no time-zone work: only a change of the stamps matters.
  struct stat st {};
  // A failed stat gives size -1, which no real file has, so the key changes once the file appears.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {path, -1, 0};
  return {path, std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
}

QString CoverCache::Key(const Source& source, const QString& what) {
  return source.path + u'\x1f' + QString::number(source.size) + u'\x1f' + QString::number(source.modified) +
         u'\x1f' + what;
}

std::size_t CoverCache::BytesOf(const Cover& c) {
  std::size_t n = 64;  // the entry itself
  if (c.image) n += std::size_t(c.image->Width()) * std::size_t(c.image->Height()) * 4;
  n += std::size_t(c.picture.sizeInBytes());
  return n;
}

const CoverCache::Cover* CoverCache::Find(const QString& key) {
  const auto it = index_.constFind(key);
  if (it == index_.constEnd()) return nullptr;
  // Splicing moves the node to the front and leaves the iterator stored in the index valid.
  entries_.splice(entries_.begin(), entries_, *it);
  return &entries_.front().cover;
}

void CoverCache::Insert(const QString& key, Cover cover) {
  if (const auto old = index_.constFind(key); old != index_.constEnd()) {
    bytes_ -= (*old)->bytes;
    entries_.erase(*old);
    index_.remove(key);
  }
  const std::size_t n = BytesOf(cover);
  // Without this exit, a cover over the whole budget would evict every other entry and still not
  // fit.
  if (n > maxBytes_) return;
  while (!entries_.empty() && bytes_ + n > maxBytes_) {
    bytes_ -= entries_.back().bytes;
    index_.remove(entries_.back().key);
    entries_.pop_back();
  }
  entries_.push_front({key, std::move(cover), n});
  index_.insert(key, entries_.begin());
  bytes_ += n;
}

void CoverCache::Clear() {
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

}  // namespace melodeck
