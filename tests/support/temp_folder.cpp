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

}  // namespace melodeck::test
