#include "control/folder_list.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "control/play_counts.h"
#include "model/folder_options.h"
#include "model/media_kind.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"
#include "platform/text/fold_case.h"

namespace melodeck {

QCollator ListCollator() {
  QCollator c;  // the default locale: the user's, unless a test pinned another
  c.setCaseSensitivity(Qt::CaseInsensitive);
  c.setIgnorePunctuation(false);
  c.setNumericMode(false);
  return c;
}

namespace {

std::uint32_t TypeRank(const QString& type) {
  if (type == u"dir") return 0;
  if (type == u"file") return 1;
  return 2;
}

// 1,000,000 minus the count, from a count key (seven digits); none for any other key.
std::optional<std::uint32_t> CountKeyValue(const QString& key) {
  if (key.size() != 7) return std::nullopt;
  std::uint32_t v = 0;
  for (QChar c : key) {
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

// A top-down merge sort: about a fifth fewer comparisons than std::sort, which counts when each
// is a collation, and halves that soon fit in the caches. `scratch` holds at least n / 2.
// Equal elements keep their order.
template <typename T, typename Less>
void MergeSort(T* a, std::size_t n, T* scratch, const Less& less) {
  if (n <= 8) {
    for (std::size_t i = 1; i < n; ++i) {
      T x = std::move(a[i]);
      std::size_t j = i;
      for (; j > 0 && less(x, a[j - 1]); --j) a[j] = std::move(a[j - 1]);
      a[j] = std::move(x);
    }
    return;
  }
  const std::size_t half = n / 2;
  MergeSort(a, half, scratch, less);
  MergeSort(a + half, n - half, scratch, less);
  if (!less(a[half], a[half - 1])) return;  // already in order
  std::move(a, a + half, scratch);
  std::merge(std::make_move_iterator(scratch), std::make_move_iterator(scratch + half),
             std::make_move_iterator(a + half), std::make_move_iterator(a + n), a, less);
}

}  // namespace

void SortListEntries(std::vector<ListEntry>& entries) {
  // Direct comparison is as fast as precomputed collation keys here: most names are short and
  // the collator's fast path handles them without building a key (and in the C locale a key
  // would not ignore case as the comparison does). What a comparison reads sits side by side
  // with the entry's index, so a big folder's sort does not chase every entry's strings, and
  // the entries move once, at the end.
  const QCollator collator = ListCollator();
  const std::size_t n = entries.size();
  struct Ref {
    QStringView key, name, path;
    std::uint32_t type, index;
  };
  std::vector<Ref> refs(n);
  std::vector<std::uint32_t> counts(n);
  bool byCount = true;
  for (std::size_t i = 0; i < n; ++i) {
    const ListEntry& e = entries[i];
    refs[i] = {e.SortKey, e.Name, e.Path, TypeRank(e.Type), static_cast<std::uint32_t>(i)};
    if (!byCount) continue;
    const std::optional<std::uint32_t> c = CountKeyValue(e.SortKey);
    byCount = c.has_value();
    counts[i] = c.value_or(0);
  }
  // The last, exact comparison of the paths makes the order total (names that differ only in
  // case keep one order).
  auto byName = [&](const Ref& x, const Ref& y) {
    if (const int c = collator.compare(x.name, y.name)) return c < 0;
    if (const int p = collator.compare(x.path, y.path)) return p < 0;
    return x.path.compare(y.path) < 0;
  };
  if (byCount) {
    // Few distinct counts: group by one integer for each entry, holding the count key and the
    // type (count keys are digits of one width, so their text order is their numeric order),
    // then order each group by name. Groups are small next to the folder, so the collated sort
    // stays within the caches and makes fewer comparisons than one sort of the whole list.
    std::vector<std::uint64_t> keys(n);
    for (std::size_t i = 0; i < n; ++i)
      keys[i] = std::uint64_t{counts[i]} << 34 | std::uint64_t{refs[i].type} << 32 | i;
    std::sort(keys.begin(), keys.end());
    std::vector<Ref> grouped(n);
    for (std::size_t r = 0; r < n; ++r) grouped[r] = refs[keys[r] & 0xFFFFFFFFu];
    for (std::size_t b = 0, e; b < n; b = e) {
      for (e = b + 1; e < n && keys[e] >> 32 == keys[b] >> 32;) ++e;
      MergeSort(grouped.data() + b, e - b, refs.data(), byName);  // refs is free now: the scratch
    }
    refs = std::move(grouped);
  } else {
    std::vector<Ref> scratch(n / 2);
    MergeSort(refs.data(), n, scratch.data(), [&](const Ref& x, const Ref& y) {
      if (const int c = collator.compare(x.key, y.key)) return c < 0;
      if (x.type != y.type) return x.type < y.type;
      return byName(x, y);
    });
  }
  std::vector<ListEntry> sorted;
  sorted.reserve(n);
  for (const Ref& r : refs) sorted.push_back(std::move(entries[r.index]));
  entries = std::move(sorted);
}

namespace {

struct Listing {
  QStringList folders;  // names
  QStringList files;    // names of normal files
  bool opened = false;
};

// One pass over the folder: d_type spares a stat per entry; links and unknown types are
// followed. Hidden entries (a leading ".") are left out, and so are names that do not
// survive the round trip through text, since such a file could not be opened again.
Listing ReadFolder(const QString& folder) {
  Listing out;
  const QByteArray path = QFile::encodeName(folder);
  DIR* dir = ::opendir(path.constData());
  if (!dir) return out;
  out.opened = true;
  while (const dirent* d = ::readdir(dir)) {
    const char* raw = d->d_name;
    if (raw[0] == '.') continue;
    bool isDir = d->d_type == DT_DIR;
    bool isFile = d->d_type == DT_REG;
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      struct stat st {};
      const QByteArray full = path + '/' + raw;
      if (::stat(full.constData(), &st) != 0) continue;  // a broken link
      isDir = S_ISDIR(st.st_mode);
      isFile = S_ISREG(st.st_mode);
    }
    if (!isDir && !isFile) continue;
    const QByteArrayView rawView(raw);
    const bool ascii = std::all_of(rawView.begin(), rawView.end(), [](char c) { return (c & 0x80) == 0; });
    const QString name = ascii ? QString::fromLatin1(rawView) : QFile::decodeName(raw);
    if (!ascii && QFile::encodeName(name) != rawView) {
      LogLine(QStringLiteral(" : Nom de fichier illisible ignore dans ") + folder);
      continue;
    }
    (isDir ? out.folders : out.files).append(name);
  }
  ::closedir(dir);
  return out;
}

bool EndsWithVideoLetters(const QString& name) {
  return name.endsWith(QLatin1String("mp4"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String("mpg"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String("avi"), Qt::CaseInsensitive);
}

// An mp3 hides behind a video of the same name beside it: the name with its last three
// letters replaced by mp4, mpg or avi, letter case ignored. `videoStems` holds the case-folded
// names of the folder's files ending so, without those three letters.
bool HasSiblingVideo(const QString& name, const QSet<QString>& videoStems) {
  if (videoStems.isEmpty() || !name.endsWith(QLatin1String("mp3"), Qt::CaseInsensitive)) return false;
  return videoStems.contains(FoldCase(name.left(name.size() - 3)));
}

}  // namespace

FolderList BuildFolderList(const QString& programFolder, const QString& folderPath, const QString& defaultOrder) {
  const QString folder = NormalizeFolderPath(folderPath);
  LogLine(QStringLiteral(" : Creation de la liste des fichiers (CreateList)"));
  FolderList result;
  result.Order = ReadFolderOrder(programFolder, folder, defaultOrder);
  const QString lower = result.Order.toLower();
  const bool byCount = lower == u"playcount";
  if (!byCount && lower != u"alpha") {
    LogLine(QStringLiteral(" : Ordre de tri inconnu, tri alphabetique : ") + result.Order);
    result.Order = QStringLiteral("alpha");
  }

  Listing listing = ReadFolder(folder);
  if (!listing.opened) LogLine(QStringLiteral(" : Dossier illisible : ") + folder);
  std::optional<IniSnapshot> stats;
  if (byCount) stats = SnapshotIni(StatsIniFile(programFolder));
  auto sortKey = [&](const QString& alphaKey, const QString& countKey) {
    return byCount ? CountSortKey(ParseCount(stats->Read(kPayingCount, countKey))) : alphaKey;
  };

  QStringList logLines;
  logLines.reserve(listing.folders.size() + listing.files.size());
  result.Entries.reserve(listing.folders.size() + listing.files.size());
  for (const QString& name : listing.folders) {
    const QString full = JoinPath(folder, name);
    logLines.append(QStringLiteral(" : ") + full);
    result.Entries.push_back({sortKey(full, full), QStringLiteral("dir"), full, name});
  }
  QSet<QString> videoStems;
  for (const QString& name : listing.files)
    if (EndsWithVideoLetters(name)) videoStems.insert(FoldCase(name.left(name.size() - 3)));
  const QString prefix = JoinPath(folder, QString());
  for (const QString& name : listing.files) {
    if (!IsListedExtension(name) || HasSiblingVideo(name, videoStems)) continue;
    logLines.append(QStringLiteral(" : ") + name);
    const QString type = name.endsWith(QStringLiteral(".mdkls")) ? QStringLiteral("playlist") : QStringLiteral("file");
    result.Entries.push_back({sortKey(name, name), type, prefix + name, name});
  }
  LogLines(logLines);
  SortListEntries(result.Entries);
  return result;
}

void CreateList(JukeboxState& state, const QString& programFolder) {
  FolderList list = BuildFolderList(programFolder, state.folders.CurrentPath, state.config.DefaultOrder);
  state.folders.CurrentOrder = std::move(list.Order);
  state.list.List_List = std::move(list.Entries);
}

}  // namespace melodeck
