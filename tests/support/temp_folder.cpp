/*
 * Builds paths in a scratch folder, writes and reads files there, and copies files or folders,
 * with source paths resolved against the root named by an environment variable.
 */
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace melodeck::test {

TempFolder::TempFolder() : path_(dir_.path()) {}

QString TempFolder::file(const QString& name) const { return path_ + "/" + name; }

QString TempFolder::write(const QString& name, const QByteArray& bytes) const {
  const QString p = file(name);
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  return p;
}

QByteArray TempFolder::read(const QString& name) const {
  QFile f(file(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString SourcePath(const QString& relative) {
  return qEnvironmentVariable("MELODECK_SOURCE_DIR") + "/" + relative;
}

bool CopyTree(const QString& from, const QString& to) {
  const QFileInfo source(from);
  if (source.isDir()) {
    if (!QDir().mkpath(to)) return false;
    bool ok = true;
    // Each copy is made before the && ok, so one failure does not stop the remaining entries.
    for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      ok = CopyTree(e.filePath(), to + "/" + e.fileName()) && ok;
    return ok;
  }
  // QFile::copy refuses to overwrite and carries the permissions over, so the old file goes first
  // and the owner's write bit is added.
  QFile::remove(to);
  return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
}

}  // namespace melodeck::test
