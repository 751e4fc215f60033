#include "platform/log/log.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace melodeck {

namespace {

std::atomic<LogWriter*> g_writer{nullptr};

QByteArray LineBytes(const QString& message) {
  QByteArray bytes = message.toUtf8();
  if (bytes.contains('\r') || bytes.contains('\n')) bytes.replace('\r', "\\r").replace('\n', "\\n");
  return bytes;
}

}  // namespace

LogWriter::LogWriter(QString path, Clock clock, std::int64_t rotateBytes)
    : path_(std::move(path)), clock_(std::move(clock)), rotateBytes_(rotateBytes) {
  if (!clock_) clock_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QString LogWriter::Stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

const QByteArray& LogWriter::StampFor(qint64 msecs) {
  const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
  if (second != stampSecond_) {
    stampSecond_ = second;
    stamp_ = Stamp(QDateTime::fromSecsSinceEpoch(second)).toUtf8();
  }
  return stamp_;
}

void LogWriter::Start(const QStringList& lines) {
  std::lock_guard lock(mutex_);
  held_.clear();  // lines of before the start, which it empties away
  WriteLocked(lines, true);
}

void LogWriter::HoldWrites() {
  std::lock_guard lock(mutex_);
  ++holds_;
}

void LogWriter::ReleaseWrites() {
  std::lock_guard lock(mutex_);
  if (holds_ > 0 && --holds_ == 0 && !held_.isEmpty()) {
    WriteBytesLocked(held_, false);
    held_.clear();
  }
}

void LogWriter::Write(const QStringList& lines) {
  std::lock_guard lock(mutex_);
  WriteLocked(lines, false);
}

void LogWriter::WriteLocked(const QStringList& lines, bool truncate) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += StampFor(clock_());
    bytes += LineBytes(line);
    bytes += "\r\n";
  }
  if (holds_ > 0 && !truncate) {
    held_ += bytes;
    return;
  }
  WriteBytesLocked(bytes, truncate);
}

namespace {

// The whole of `bytes` to `fd`; false when the file takes less.
bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

void LogWriter::WriteBytesLocked(const QByteArray& bytes, bool truncate) {
  // The heartbeat logs on every tick: an opening is four system calls (open, fstat, write,
  // close), with the size for the rotation taken from the open file.
  if (fileName_.isEmpty()) fileName_ = QFile::encodeName(path_);
  auto open = [this](bool empty) {
    return ::open(fileName_.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (empty ? O_TRUNC : O_APPEND), 0666);
  };
  int fd = open(truncate);
  struct stat st{};
  if (fd >= 0 && !truncate && rotateBytes_ > 0 && ::fstat(fd, &st) == 0 && st.st_size >= rotateBytes_) {
    ::close(fd);
    // When the old log cannot be moved aside, start the file again rather than let it grow.
    fd = open(!RotateLocked());
  }
  // A read-only folder or a full disk must not stop the jukebox, nor lose what it reports.
  const bool written = fd >= 0 && WriteAll(fd, bytes);
  if (fd >= 0) ::close(fd);
  if (!written) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
  }
}

bool LogWriter::RotateLocked() {
  auto name = [this](int k) { return QFile::encodeName(k == 0 ? path_ : path_ + u'.' + QString::number(k)); };
  // rename replaces a file in the way at once. Something else in the way (a folder) keeps
  // its place; the older file meant for it is then dropped by the next move.
  for (int k = kRotatedFiles; k >= 2; --k) {
    const QByteArray from = name(k - 1);
    if (QFileInfo(QFile::decodeName(from)).isFile()) std::rename(from.constData(), name(k).constData());
  }
  return std::rename(name(0).constData(), name(1).constData()) == 0;
}

void InstallLogWriter(LogWriter* writer) { g_writer.store(writer); }
LogWriter* InstalledLogWriter() { return g_writer.load(); }

void LogLine(const QString& message) { LogLines(QStringList{message}); }

void LogLines(const QStringList& messages) {
  if (LogWriter* w = g_writer.load()) w->Write(messages);
}

}  // namespace melodeck
