#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "imaging/alpha_image.h"

namespace melodeck {

// Zone-list covers ready to draw: decoded and scaled to their cell's box, so a page drawn
// again costs no decoding. An entry is keyed by the file it came from (path, size and
// modification time: a changed file is read again) and the box it was made for; the least
// recently used entries go when the total passes the memory bound.
class CoverCache {
 public:
  // A cell cover at 1920x1080 is about 46 KB, so 8 MiB keeps some 9 pages of 20 distinct
  // covers: enough to page back and forth, and a week of browsing a 10,000-track folder stays
  // within the 200 MB a kiosk PC gives the jukebox.
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{8} << 20;

  // A cover as the cell shows it.
  struct Cover {
    // A cover file scaled to the box (drawn blended, at its own size); null when the file did
    // not decode.
    std::shared_ptr<cAlphaImage> image;
    // A tag picture stretched to the box (copied as it is); null when none decoded.
    QImage picture;
    // The cell counts as having a cover (the track number then stays off).
    bool mark = false;
  };

  // What a cover is made from: a file and what it is made into.
  struct Source {
    QString path;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // ms since the epoch
    static Source Of(const QString& path);  // stamps from the file system (size -1: none)
  };

  explicit CoverCache(std::size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  // `what` tells covers of one file apart (a file cover, the pictures of a tag, the box size).
  static QString Key(const Source& source, const QString& what);

  // The cover kept under the key (now the most recently used), or nullptr.
  const Cover* Find(const QString& key);
  // Keeps the cover; one larger than the whole bound is not kept.
  void Insert(const QString& key, Cover cover);
  void Clear();

  std::size_t Bytes() const { return bytes_; }
  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    QString key;
    Cover cover;
    std::size_t bytes;
  };
  static std::size_t BytesOf(const Cover& c);

  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  std::list<Entry> entries_;  // most recently used first
  QHash<QString, std::list<Entry>::iterator> index_;
};

}  // namespace melodeck
