#include "control/folder_list.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "control/play_counts.h"
#include "model/folder_options.h"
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

int TypeRank(const QString& type) {
  if (type == u"dir") return 0;
  if (type == u"file") return 1;
  return 2;
}

}  // namespace

void SortListEntries(std::vector<ListEntry>& entries) {
  // Direct comparison beats precomputed collation keys here: most names are short and the
  // collator's fast path handles them without building a key. Count keys are digits of one
  // width, which collate as plain text; paths of one folder differ only in their names.
  const QCollator collator = ListCollator();
  auto isCountKey = [](const QString& k) {
    return k.size() == 7 && std::all_of(k.begin(), k.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  const bool byCount = std::all_of(entries.begin(), entries.end(), [&](const ListEntry& e) { return isCountKey(e.SortKey); });
  // The last, exact comparison of the paths makes the order total, so a plain sort is as
  // repeatable as a stable one (names that differ only in case keep one order).
  auto byName = [&](const ListEntry& x, const ListEntry& y) {
    if (const int n = collator.compare(x.Name, y.Name)) return n < 0;
    if (const int p = collator.compare(x.Path, y.Path)) return p < 0;
    return QString::compare(x.Path, y.Path) < 0;
  };
  if (byCount) {
    // Few distinct counts and many ties: order by name once, then stably by count and type.
    std::sort(entries.begin(), entries.end(), byName);
    std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& x, const ListEntry& y) {
      if (const int c = QString::compare(x.SortKey, y.SortKey)) return c < 0;
      return TypeRank(x.Type) < TypeRank(y.Type);
    });
    return;
  }
  std::sort(entries.begin(), entries.end(), [&](const ListEntry& x, const ListEntry& y) {
    if (const int c = collator.compare(x.SortKey, y.SortKey)) return c < 0;
    if (const int t = TypeRank(x.Type) - TypeRank(y.Type)) return t < 0;
    return byName(x, y);
  });
}

bool IsListedExtension(const QString& name) {
  static const QStringList kExtensions = {".mp3", ".wma", ".wav", ".mdkls", ".avi", ".mpg", ".mp4", ".flac"};
  for (const QString& ext : kExtensions)
    if (name.endsWith(ext, Qt::CaseInsensitive)) return true;
  return false;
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
