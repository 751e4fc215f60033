#pragma once
// What the jukebox's benchmarks share: the source folder (for the default theme and the demo
// library), folder copies, fixtures made with Debian's ffmpeg, and a headless main.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace melodeck::bench {

// The source folder: $MELODECK_SOURCE_DIR, else the current folder.
inline QString SourceDir() {
  return qEnvironmentVariableIsSet("MELODECK_SOURCE_DIR") ? qEnvironmentVariable("MELODECK_SOURCE_DIR")
                                                          : QDir::currentPath();
}

// Copies a file or a folder tree; false when something could not be copied.
inline bool CopyTree(const QString& from, const QString& to) {
  if (QFileInfo(from).isDir()) {
    if (!QDir().mkpath(to)) return false;
    bool ok = true;
    for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
      ok = CopyTree(e.filePath(), to + "/" + e.fileName()) && ok;
    return ok;
  }
  return QFile::copy(from, to);
}

// Runs ffmpeg quietly; true when it succeeded.
inline bool Ffmpeg(const QStringList& args) {
  QProcess p;
  p.start("ffmpeg", QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + args);
  return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The main of a benchmark of the jukebox: no display, no sound card.
inline int HeadlessBenchmarkMain(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace melodeck::bench
