#pragma once
// Media fixtures made by Debian's ffmpeg. Header-only.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace melodeck::test {

// Runs ffmpeg quietly with the given arguments (it overwrites its output); true when it exits
// with 0.
inline bool RunFfmpeg(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args);
  if (!p.waitForFinished(60000)) return false;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A sine tone of `seconds` in the format the file name's extension names, 44100 Hz stereo.
inline bool WriteTone(const QString& path, double seconds, int hz = 440) {
  return RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(hz).arg(seconds), "-ac",
                    "2", "-ar", "44100", path});
}

}  // namespace melodeck::test
