#pragma once
// What the media benchmarks share: CPU clocks, a fixture made once with ffmpeg in the
// temporary folder, and a run of the ffmpeg tool as the reference.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace melodeck::bench {

// CPU seconds of every thread of this process.
inline double ProcessCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The temporary folder's `name`, made by ffmpeg with `args` (the output path last) when it
// does not exist yet; "" when ffmpeg fails.
inline QString MadeOnce(const QString& name, const QStringList& args) {
  const QString path = QDir::tempPath() + "/" + name;
  if (QFileInfo(path).size() > 0) return path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-loglevel", "error", "-y"} + args + QStringList{path});
  ffmpeg.waitForFinished(-1);
  return ffmpeg.exitCode() == 0 ? path : QString();
}

// Runs ffmpeg with args and returns the CPU seconds it used.
inline double FfmpegCpu(const QStringList& args) {
  std::vector<QByteArray> bytes{"ffmpeg", "-nostdin", "-loglevel", "error"};
  for (const QString& a : args) bytes.push_back(a.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp("ffmpeg", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  getrusage(RUSAGE_CHILDREN, &after);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
}

}  // namespace melodeck::bench
