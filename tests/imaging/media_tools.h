#pragma once
// Real media files for the tag tests, made by Debian's ffmpeg.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "support/run_ffmpeg.h"

namespace melodeck::test {

inline bool HaveFfmpeg() { return !QStandardPaths::findExecutable("ffmpeg").isEmpty(); }

inline QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tenth of a second of silence as a short input for the encoders.
inline QStringList SilenceInput() { return {"-f", "lavfi", "-t", "0.1", "-i", "anullsrc=r=8000:cl=mono"}; }

}  // namespace melodeck::test
