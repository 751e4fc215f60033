#pragma once
// A file this process cannot write while the guard lives, also when it runs as root (the
// write bits are cleared and, where they do not hold, the immutable attribute is set).
// Header-only.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace melodeck::test {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(QString path) : path_(std::move(path)), permissions_(QFile::permissions(path_)) {
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (Writable()) immutable_ = SetImmutable(true);
  }
  ~ReadOnlyFile() {
    if (immutable_) SetImmutable(false);
    QFile::setPermissions(path_, permissions_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // False when nothing keeps this process from writing the file (a test then skips).
  bool ok() const { return !Writable(); }

 private:
  bool Writable() const { return ::access(QFile::encodeName(path_).constData(), W_OK) == 0; }
  bool SetImmutable(bool on) const {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  QString path_;
  QFileDevice::Permissions permissions_;
  bool immutable_ = false;
};

}  // namespace melodeck::test
