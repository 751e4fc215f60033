/*
 * Locates the per-user font folder and registers font files with Qt once per path, returning the
 * remembered families on repeat calls.
 */
#include "platform/toolkit/fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>

namespace melodeck {

QString UserFontsFolder() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is an absolute path.
  if (data.isEmpty() || QDir::isRelativePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(data + QStringLiteral("/fonts"));
}

std::optional<QStringList> RegisterFontFile(const QString& path) {
  static QHash<QString, QStringList> registered;
  // Relative and absolute spellings of one path share this key; symbolic links are not resolved.
  const QString key = QDir::cleanPath(QDir(path).absolutePath());
  if (const auto it = registered.constFind(key); it != registered.cend()) return *it;
  const int id = QFontDatabase::addApplicationFont(key);
  // Failures are not remembered, so a later call tries again.
  if (id < 0) return std::nullopt;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  registered.insert(key, families);
  return families;
}

}  // namespace melodeck
