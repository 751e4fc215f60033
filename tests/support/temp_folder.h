#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace melodeck::test {

// A scratch folder removed when the test ends.
class TempFolder {
 public:
  TempFolder();
  const QString& path() const { return path_; }
  // Path of a file inside the folder.
  QString file(const QString& name) const;
  // Writes bytes to a file inside the folder (creating sub-folders) and returns its path.
  QString write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QString path_;
};

// A file or folder of the source tree ("themes/default", "demo/library").
QString SourcePath(const QString& relative);

// Copies a folder tree (files and sub-folders); false when something could not be copied.
bool CopyTree(const QString& from, const QString& to);

}  // namespace melodeck::test
