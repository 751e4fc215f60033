#pragma once
// Helpers for the audio and media tests: fixtures made with Debian's ffmpeg or written here,
// and polling with generous deadlines (never timing assertions).

#include "support/run_ffmpeg.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace melodeck::test {

// Decodes a file with the ffmpeg tool to 44100 Hz stereo 16-bit; the number of frames, or -1.
inline int64_t FfmpegDecodedFrames(const QString& path) {
  QProcess p;
  p.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-i", path, "-f", "s16le", "-ac", "2", "-ar", "44100", "-"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
  return p.readAllStandardOutput().size() / 4;
}

// A 16-bit stereo 44100 Hz WAV of interleaved samples.
inline bool WriteWav(const QString& path, const std::vector<int16_t>& samples) {
  QByteArray b;
  auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i))); };
  auto u16 = [&b](uint16_t v) { b.append(char(v)); b.append(char(v >> 8)); };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  b.append("RIFF");
  u32(36 + data);
  b.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(2);
  u32(44100);
  u32(44100 * 4);
  u16(4);
  u16(16);
  b.append("data");
  u32(data);
  b.append(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(data));
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

// A folder of fixtures beside the test binary, made once by `make` and then shared by every
// test process of the binary (ctest runs each test in its own process). Name it after what
// make writes, so that a changed generator gets a new folder.
inline QString FixtureFolder(const QString& name, const std::function<bool(const QString&)>& make) {
  const QString dir = QCoreApplication::applicationDirPath() + "/fixtures-" + name;
  if (QFile::exists(dir + "/complete")) return dir;
  QLockFile lock(dir + ".lock");  // the other test processes wait rather than make them too
  if (!lock.lock()) return {};
  if (QFile::exists(dir + "/complete")) return dir;
  QDir(dir).removeRecursively();
  if (!QDir().mkpath(dir) || !make(dir)) {
    QDir(dir).removeRecursively();
    return {};
  }
  QFile marker(dir + "/complete");
  return marker.open(QIODevice::WriteOnly) ? dir : QString();
}

// A pipe stands in for a file on a share that stops answering: its writer sends `head`, then
// nothing until released (or a generous deadline passes).
class StalledFile {
 public:
  StalledFile(const QString& path, QByteArray head) : path_(path) {
    mkfifo(path.toLocal8Bit().constData(), 0600);
    writer_ = std::thread([this, head = std::move(head)] {
      const int fd = ::open(path_.toLocal8Bit().constData(), O_WRONLY);
      if (fd < 0) return;
      if (!head.isEmpty() && ::write(fd, head.constData(), size_t(head.size())) != head.size()) {
      }
      for (int i = 0; i < 2000 && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::close(fd);
    });
  }
  ~StalledFile() {
    Release();
    writer_.join();
  }
  void Release() { released_ = true; }

 private:
  QString path_;
  std::atomic<bool> released_{false};
  std::thread writer_;
};

// Threads of this process (Linux).
inline int ThreadCount() { return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

}  // namespace melodeck::test
