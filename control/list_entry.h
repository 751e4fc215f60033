#pragma once

#include <QString>

namespace melodeck {

// One item of the current folder as the zone list shows it. Kept as fields: Linux names may
// hold "|", so the joined text is made only where a text is needed.
struct ListEntry {
  QString SortKey;  // the name (or a folder's full path), or the count key in play-count order
  QString Type;     // "dir", "file" or "playlist"
  QString Path;     // full path
  QString Name;     // display name: the file name with extension, or the folder's name

  QString Text() const { return SortKey + u'|' + Type + u'|' + Path + u'|' + Name; }
  bool operator==(const ListEntry&) const = default;
};

}  // namespace melodeck
