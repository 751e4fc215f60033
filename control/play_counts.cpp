/*
 * Keeps the play counts in the PayingCount section of stats.ini and turns counts into sortable
 * text. A batch reads one snapshot, gathers the raised counts in memory and hands them to a single
 * WriteIniBatch. Single reads and batches share ParseCount, so stored text means the same number
 * in both.
 */
#include "control/play_counts.h"

#include <QHash>

#include <limits>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/text/fold_case.h"

namespace melodeck {

QString StatsIniFile(const QString& programFolder) { return JoinPath(programFolder, QStringLiteral("stats.ini")); }

std::int64_t ParseCount(const QString& text) {
  std::int64_t n = 0;
  for (QChar c : text) {
    // "12abc" gives 12; "-5" and an empty text give 0.
    if (c < u'0' || c > u'9') break;
    const int digit = c.unicode() - u'0';
    // Tested before the multiplication, so a number too large is held at the maximum instead of
    // overflowing.
    if (n > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::numeric_limits<std::int64_t>::max();
    n = n * 10 + digit;
  }
  return n;
}

std::int64_t ReadPlayCount(const QString& programFolder, const QString& key) {
  return ParseCount(ReadIni(StatsIniFile(programFolder), kPayingCount, key));
}

bool CountChosenTrack(const QString& programFolder, const QString& trackName, const QString& folder) {
  return CountChosenTracks(programFolder, {{trackName, folder}});
}

bool CountChosenTracks(const QString& programFolder, const std::vector<ChosenTrack>& tracks) {
  const QString file = StatsIniFile(programFolder);
  const IniSnapshot now = SnapshotIni(file);
  std::vector<IniWrite> writes;
  QHash<QString, size_t> written;  // case-folded key -> its write: keys match without regard to case
  auto bump = [&](const QString& key) {
    if (key.isEmpty()) return;
    const QString folded = FoldCase(key);
    const auto it = written.constFind(folded);
    // The snapshot never changes, so a repeated key builds on its pending value: a stored 4 chosen
    // twice goes to 5, then 6.
    std::int64_t c = ParseCount(it == written.cend() ? now.Read(kPayingCount, key) : writes[*it].value);
    if (c < std::numeric_limits<std::int64_t>::max()) ++c;
    if (it != written.cend()) {
      writes[*it].value = QString::number(c);
      return;
    }
    written.insert(folded, writes.size());
    writes.push_back({kPayingCount, key, QString::number(c)});
  };
  for (const ChosenTrack& t : tracks) {
    bump(t.trackName);
    const QString start = NormalizeFolderPath(t.folder);
    for (QString p = start; !p.isEmpty(); p = ParentFolder(p)) bump(p);
  }
  // With no key to count, it succeeds without writing the file.
  return writes.empty() || WriteIniBatch(file, writes);
}

QString CountSortKey(std::int64_t count) {
  // The clamp keeps the key within 1 to 1000000, which fits seven digits: 0 gives "1000000", 25
  // gives "0999975".
  const std::int64_t c = count < 0 ? 0 : (count > 999999 ? 999999 : count);
  std::int64_t key = 1000000 - c;
  char16_t digits[7];
  // Filled from the last digit back; the leading zeros make text order match number order.
  for (int i = 6; i >= 0; --i, key /= 10) digits[i] = char16_t(u'0' + key % 10);
  return QString(reinterpret_cast<const QChar*>(digits), 7);
}

}  // namespace melodeck
