#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>

namespace melodeck {

// The jukebox log: each line is the local time "yyyy-MM-dd hh:mm:ss" followed directly by the
// message and CR LF; a CR or LF within a message (a file name may hold one) is written as the
// two characters \r or \n, so that it neither splits its line nor forges one. The file is
// opened and closed for every write so nothing stays open; lines that cannot be written to it
// go to standard error instead. When the file passes the rotation size it becomes "<name>.1",
// the older ones move up ("<name>.1" becomes "<name>.2", ...) and the oldest beyond
// kRotatedFiles goes, and a new file begins: a kiosk never fills its disk, and hours of a busy
// screen do not wipe the trace of a fault.
class LogWriter {
 public:
  // Milliseconds since the epoch; the stamp is formatted in local time.
  using Clock = std::function<qint64()>;
  static constexpr std::int64_t kDefaultRotateBytes = 8 * 1024 * 1024;
  static constexpr int kRotatedFiles = 5;  // "<name>.1" (the newest) .. "<name>.5"

  explicit LogWriter(QString path, Clock clock = {}, std::int64_t rotateBytes = kDefaultRotateBytes);

  const QString& path() const { return path_; }

  // Empties the file and writes the given lines in one opening (start-up).
  void Start(const QStringList& lines);
  // Appends the lines in one opening, each with its own time stamp.
  void Write(const QStringList& lines);

  static QString Stamp(const QDateTime& t);

  // While held (nested holds count), Write keeps its lines, stamped as they come, and the
  // last release writes them all in one opening: a paint that logs a line per text costs one
  // opening, not hundreds. Start drops what is held, as it empties the file.
  void HoldWrites();
  void ReleaseWrites();

 private:
  void WriteLocked(const QStringList& lines, bool truncate);
  void WriteBytesLocked(const QByteArray& bytes, bool truncate);
  // Moves the full file aside; false when it could not be moved.
  bool RotateLocked();
  const QByteArray& StampFor(qint64 msecs);

  QString path_;
  QByteArray fileName_;  // path_ encoded for the system calls
  Clock clock_;
  std::int64_t rotateBytes_;
  std::mutex mutex_;
  // A folder list logs one line per entry: format the stamp once per second.
  qint64 stampSecond_ = -1;
  QByteArray stamp_;
  int holds_ = 0;
  QByteArray held_;
};

// The writer that LogLine uses; none is installed by default and then lines are dropped.
// Form_Main installs the writer of its program folder; tests install their own.
void InstallLogWriter(LogWriter* writer);
LogWriter* InstalledLogWriter();

// Installs a writer for the lifetime of the guard and puts the previous one back.
class ScopedLogWriter {
 public:
  explicit ScopedLogWriter(LogWriter* writer) : previous_(InstalledLogWriter()) { InstallLogWriter(writer); }
  ~ScopedLogWriter() { InstallLogWriter(previous_); }
  ScopedLogWriter(const ScopedLogWriter&) = delete;
  ScopedLogWriter& operator=(const ScopedLogWriter&) = delete;

 private:
  LogWriter* previous_;
};

// Holds the installed writer's lines for the guard's lifetime (LogWriter::HoldWrites): on the
// window thread, around work that logs many lines at once.
class ScopedLogBatch {
 public:
  ScopedLogBatch() : writer_(InstalledLogWriter()) {
    if (writer_) writer_->HoldWrites();
  }
  ~ScopedLogBatch() {
    if (writer_) writer_->ReleaseWrites();
  }
  ScopedLogBatch(const ScopedLogBatch&) = delete;
  ScopedLogBatch& operator=(const ScopedLogBatch&) = delete;

 private:
  LogWriter* writer_;
};

// One log line through the installed writer.
void LogLine(const QString& message);
// Several lines in one opening.
void LogLines(const QStringList& messages);

}  // namespace melodeck
