#pragma once
// A pseudo-terminal standing in for a serial device: the jukebox opens SlavePath() as its
// port; the test reads what it wrote and answers through the master side. Header-only.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace melodeck::test {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      CloseMaster();
      return;
    }
    termios t{};
    if (tcgetattr(master_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(master_, TCSANOW, &t);
    }
    const char* name = ptsname(master_);
    if (name) slave_ = QString::fromLocal8Bit(name);
    // Holding the slave side open keeps the master readable (no EIO) while the port closes
    // and opens again.
    hold_ = ::open(name, O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    CloseMaster();
    if (hold_ >= 0) ::close(hold_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0 && !slave_.isEmpty(); }
  const QString& SlavePath() const { return slave_; }

  // What has arrived on the master side within ms (everything, once nothing more comes for a
  // moment, or when `until` holds for what has been read).
  QByteArray Read(int ms, const std::function<bool(const QByteArray&)>& until = {}) {
    QByteArray out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (master_ >= 0) {
      if (until && until(out)) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, until ? int(left.count()) : std::min<int>(int(left.count()), 50)) <= 0) {
        if (!until) break;
        continue;
      }
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, n);
    }
    return out;
  }
  bool Write(const QByteArray& bytes) {
    return master_ >= 0 && ::write(master_, bytes.constData(), size_t(bytes.size())) == bytes.size();
  }
  // The device goes away: the jukebox's side sees an I/O error from now on.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    if (hold_ >= 0) ::close(hold_);
    hold_ = -1;
  }

 private:
  int master_ = -1;
  int hold_ = -1;
  QString slave_;
};

}  // namespace melodeck::test
