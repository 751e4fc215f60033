#pragma once
// Real media files for the tag tests, made by Debian's ffmpeg.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace melodeck::test {

inline bool HaveFfmpeg() { return !QStandardPaths::findExecutable("ffmpeg").isEmpty(); }

// Runs ffmpeg quietly with the given arguments; true when it exits with 0.
inline bool RunFfmpeg(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args);
  if (!p.waitForFinished(60000)) return false;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tenth of a second of silence as a short input for the encoders.
inline QStringList SilenceInput() { return {"-f", "lavfi", "-t", "0.1", "-i", "anullsrc=r=8000:cl=mono"}; }

}  // namespace melodeck::test
