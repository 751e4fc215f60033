/*
 * Path helpers that work on "/"-separated strings, and file helpers that touch the disk.
 * LastComponent, ParentFolder and FileExtension build on NormalizeFolderPath, so a trailing slash
 * does not change their answer.
 */
#include "platform/fs/fs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace melodeck {

QString ExecutableFolder() { return NormalizeFolderPath(QCoreApplication::applicationDirPath()); }

QString NormalizeFolderPath(const QString& path) {
  if (path.isEmpty()) return path;
  QString p = path;
  while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
  return p;
}

QString JoinPath(const QString& folder, const QString& name) {
  // An empty folder leaves the name relative; adding a slash would move it to the root.
  if (folder.isEmpty()) return name;
  if (folder.endsWith(u'/')) return folder + name;
  return folder + u'/' + name;
}

QString LastComponent(const QString& path) {
  const QString p = NormalizeFolderPath(path);
  if (p == QStringLiteral("/")) return QString();
  // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
  return p.mid(p.lastIndexOf(u'/') + 1);
}

QString ParentFolder(const QString& path) {
  const QString p = NormalizeFolderPath(path);
  const qsizetype slash = p.lastIndexOf(u'/');
  if (p == QStringLiteral("/") || slash < 0) return QString();
  return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

QString FileExtension(const QString& path) {
  const QString name = LastComponent(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  // "a.tar.gz" gives "gz", ".hidden" gives "hidden", and "name." gives "".
  return dot < 0 ? QString() : name.mid(dot + 1);
}

bool IsNormalFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && !info.fileName().startsWith(u'.');
}

bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

// The exact name is tried first, which also spares the folder scan. Among entries that differ only
// in case, the first the iterator meets wins, and that order is not sorted.
QString ResolveNoCase(const QString& folder, const QString& name) {
  const QString exact = JoinPath(folder, name);
  if (QFileInfo::exists(exact)) return exact;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (it.fileName().compare(name, Qt::CaseInsensitive) == 0) return it.filePath();
  }
  return QString();
}

bool ReadWholeFile(const QString& path, std::int64_t maxBytes, QByteArray* out) {
  // Cleared before the checks, so a false return leaves `out` empty.
  out->clear();
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > maxBytes) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Read what the file holds now, never more than the cap: a file that grows meanwhile is
  // read as far as it was when we looked.
  *out = f.read(info.size());
  return true;
}

bool WriteWholeFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  // The order matters: flush hands Qt's buffer to the system, fsync puts it on the disk, and only
  // then may commit rename the file.
  if (!out.flush() || ::fsync(out.handle()) != 0) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace melodeck
