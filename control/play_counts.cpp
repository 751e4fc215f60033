#include "control/play_counts.h"

#include <limits>
#include <vector>

#include "control/state.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"

namespace melodeck {

QString StatsIniFile(const QString& programFolder) { return JoinPath(programFolder, QStringLiteral("stats.ini")); }
QString PathConfigIniFile(const QString& programFolder) {
  return JoinPath(programFolder, QStringLiteral("pathconfig.ini"));
}
QString ConfigIniFile(const QString& programFolder) { return JoinPath(programFolder, QStringLiteral("config.ini")); }

std::int64_t ParseCount(const QString& text) {
  std::int64_t n = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    const int digit = c.unicode() - u'0';
    if (n > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::numeric_limits<std::int64_t>::max();
    n = n * 10 + digit;
  }
  return n;
}

std::int64_t ReadPlayCount(const QString& programFolder, const QString& key) {
  return ParseCount(ReadIni(StatsIniFile(programFolder), kPayingCount, key));
}

bool CountChosenTrack(const QString& programFolder, const QString& trackName, const QString& folder) {
  const QString file = StatsIniFile(programFolder);
  const IniSnapshot now = SnapshotIni(file);
  std::vector<IniWrite> writes;
  auto bump = [&](const QString& key) {
    if (key.isEmpty()) return;
    // Keys never repeat: a track name holds no "/" and every folder path begins with one.
    std::int64_t c = ParseCount(now.Read(kPayingCount, key));
    if (c < std::numeric_limits<std::int64_t>::max()) ++c;
    writes.push_back({kPayingCount, key, QString::number(c)});
  };
  bump(trackName);
  const QString start = NormalizeFolderPath(folder);
  for (QString p = start; !p.isEmpty(); p = ParentFolder(p)) bump(p);
  return WriteIniBatch(file, writes);
}

QString CountSortKey(std::int64_t count) {
  const std::int64_t c = count < 0 ? 0 : (count > 999999 ? 999999 : count);
  std::int64_t key = 1000000 - c;
  char16_t digits[7];
  for (int i = 6; i >= 0; --i, key /= 10) digits[i] = char16_t(u'0' + key % 10);
  return QString(reinterpret_cast<const QChar*>(digits), 7);
}

namespace {
QString Trimmed(const QString& s) { return s.trimmed(); }
}  // namespace

QString ReadFolderOrder(const QString& programFolder, const QString& folder, const QString& defaultOrder) {
  const QString order = Trimmed(ReadIni(PathConfigIniFile(programFolder), NormalizeFolderPath(folder), QStringLiteral("Order")));
  return order.isEmpty() ? defaultOrder : order;
}

QString ReadFolderSwitch(const QString& programFolder, const QString& folder, const QString& key) {
  const bool bigTitle = key.compare(QStringLiteral("ShowBigtitle"), Qt::CaseInsensitive) == 0;
  QString value = Trimmed(ReadIni(PathConfigIniFile(programFolder), NormalizeFolderPath(folder), key));
  if (!bigTitle) value = value.toLower();
  if (!value.isEmpty()) return value;
  if (bigTitle) return QStringLiteral("false");
  return Trimmed(ReadIni(ConfigIniFile(programFolder), QStringLiteral("Main"), key)).toLower();
}

FolderSwitches ReadFolderSwitches(const QString& programFolder, const QString& folder) {
  FolderSwitches s;
  s.BigTitle = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowBigtitle"));
  s.Cover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowCover"));
  s.BigCover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowBigCover"));
  s.FolderCover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowFolderCover"));
  s.FileCover = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowFileCover"));
  s.TrackNum = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowTrackNum"));
  s.Mp3CoverTag = ReadFolderSwitch(programFolder, folder, QStringLiteral("ShowMp3CoverTag"));
  return s;
}

void ReadStartFolderOptions(FolderState& folders, const QString& programFolder, const QString& defaultOrder) {
  folders.CurrentOrder = ReadFolderOrder(programFolder, folders.CurrentPath, defaultOrder);
  const FolderSwitches s = ReadFolderSwitches(programFolder, folders.CurrentPath);
  folders.FolderShowBigTitle = s.BigTitle;
  folders.FolderShowCover = s.Cover;
  folders.FolderShowFolderCover = s.FolderCover;
  folders.FolderShowFileCover = s.FileCover;
  folders.FolderShowTrackNum = s.TrackNum;
  folders.FolderShowMp3CoverTag = s.Mp3CoverTag;
}

bool WriteFolderOption(const QString& programFolder, const QString& folder, const QString& key,
                       const QString& value) {
  return WriteIni(PathConfigIniFile(programFolder), NormalizeFolderPath(folder), key, value);
}

}  // namespace melodeck
