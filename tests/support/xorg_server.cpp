/*
 * Starts Xorg as a child process, learns its display number through a pipe and gives tests their
 * own connection to it. The process hooks create the server before the QApplication and point
 * DISPLAY and the Qt platform at it; XorgTest then skips, or opens a backend and a client for each
 * test. A failed start leaves no pid behind and a reason in the error text, which the skip message
 * shows.
 */
#include "support/xorg_server.h"

#include "support/process_hooks.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Xlib last: its macros (None, Status, Bool) clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

namespace melodeck::test {

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 10000;

// Modelines (CVT, 60 Hz) of the monitor; the virtual size holds the largest.
constexpr char kConfig[] = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1920x1080" 173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync
  Modeline "1280x1024" 109.00 1280 1368 1496 1712 1024 1027 1034 1063 -hsync +vsync
  Modeline "1024x768" 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
  Modeline "800x600" 38.25 800 832 912 1024 600 603 607 624 -hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080" "1280x1024" "1024x768" "800x600"
    Virtual 1920 1080
  EndSubSection
EndSection
)";

using Clock = std::chrono::steady_clock;

// Never negative, since poll() takes a negative timeout as no timeout at all: with 250 ms left it
// gives 250, and 40 ms after the end it gives 0.
int RemainingMs(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

XorgServer* g_server = nullptr;

// A window may go away between listing and asking about it; Xlib's default handler would end
// the process for that.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Must run before the QApplication, which reads these variables when it is built. After a failed
// start the object is kept for its error() and the environment stays as it was, so the tests can
// skip with the reason.
void StartProcessServer() {
  g_server = new XorgServer;
  if (g_server->running()) {
    qputenv("DISPLAY", g_server->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    std::fprintf(stderr, "Xorg unavailable: %s\n", qPrintable(g_server->error()));
  }
}

void StopProcessServer() {
  delete g_server;
  g_server = nullptr;
}

}  // namespace

XorgServer::XorgServer() { Start(); }

XorgServer::~XorgServer() { Stop(); }

void XorgServer::Start() {
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder for the server's files");
    return;
  }
  const QString config = dir_.filePath(QStringLiteral("xorg.conf"));
  const QString configDir = dir_.filePath(QStringLiteral("xorg.conf.d"));
  {
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly) || f.write(kConfig) != qint64(sizeof kConfig - 1)) {
      error_ = QStringLiteral("cannot write ") + config;
      return;
    }
  }
  // A folder of its own, so that the system's xorg.conf.d is not read; Xorg ignores a folder
  // without a .conf file.
  QDir().mkpath(configDir);
  QFile(configDir + QStringLiteral("/00-none.conf")).open(QIODevice::WriteOnly);

  int ready[2];
  // Close-on-exec keeps both ends out of other programs this process starts; the child clears the
  // flag on the write end just before it becomes Xorg.
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    error_ = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  // Xorg picks a free display number itself and writes it to the pipe once it accepts clients.
  std::vector<QByteArray> args = {"Xorg",
                                  "-config", config.toLocal8Bit(),
                                  "-configdir", configDir.toLocal8Bit(),
                                  "-logfile", dir_.filePath(QStringLiteral("xorg.log")).toLocal8Bit(),
                                  "-displayfd", QByteArray::number(ready[1]),
                                  "-noreset",      // stay up between clients
                                  "-nolisten", "tcp",
                                  "-sharevts", "-novtswitch"};  // leave the consoles alone
  // The pointers go into the buffers of args, so args must stay unchanged until the exec. The
  // arguments and the output path are built before the fork, as allocating after it is risky in a
  // process with threads.
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const QByteArray output = dir_.filePath(QStringLiteral("xorg.out")).toLocal8Bit();
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) {
    error_ = QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  if (pid == 0) {
    // The server must not outlive a test process that crashed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl() took effect, no signal would ever come; the changed parent
    // pid reveals that case.
    if (::getppid() != parent) ::_exit(1);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::fcntl(ready[1], F_SETFD, 0);
    ::execvp(argv[0], argv.data());
    ::dprintf(2, "(EE) cannot run Xorg: %s\n", std::strerror(errno));
    ::_exit(127);
  }
  ::close(ready[1]);
  pid_ = pid;

  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  QByteArray number;
  bool ended = false;
  // The number may arrive in pieces, so reading goes on to the newline: "1" followed by "2\n"
  // means display 12. The parent has closed its own write end, as otherwise the end of the child
  // would not show as end of file.
  while (!number.endsWith('\n')) {
    pollfd p{ready[0], POLLIN, 0};
    const int n = ::poll(&p, 1, RemainingMs(end));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // timed out
    char buffer[16];
    const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = true;  // the server closed the pipe: it has ended
      break;
    }
    number.append(buffer, got);
  }
  ::close(ready[0]);

  bool ok = false;
  const int displayNumber = number.trimmed().toInt(&ok);
  if (!number.endsWith('\n') || !ok) {
    int status = 0;
    // waitpid() may block here, so it is called only after the pipe was closed. Once the child is
    // reaped its pid may be reused, so it is cleared and Stop() sends no signal; after a timeout
    // Stop() ends the server.
    const bool reaped = ended && ::waitpid(pid_, &status, 0) == pid_;
    if (reaped) pid_ = -1;
    // Without Xorg installed, the exec fails and the child exits with 127, giving "Xorg ended
    // before it answered (exit 127)" followed by the line the child printed.
    error_ = (reaped ? QStringLiteral("Xorg ended before it answered (%1)")
                           .arg(WIFEXITED(status) ? QStringLiteral("exit %1").arg(WEXITSTATUS(status))
                                                  : QStringLiteral("signal %1").arg(WTERMSIG(status)))
                     : QStringLiteral("Xorg did not answer within %1 s").arg(kStartTimeoutMs / 1000)) +
             Diagnosis();
    Stop();
    return;
  }
  display_ = QStringLiteral(":%1").arg(displayNumber);

  // It answers: a client connects and finds XRandR.
  Display* d = nullptr;
  while (!(d = XOpenDisplay(display_.toLocal8Bit().constData())) && RemainingMs(end) > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  int event = 0, error = 0;
  const bool randr = d && XRRQueryExtension(d, &event, &error);
  if (d) XCloseDisplay(d);
  if (!randr) {
    error_ = (d ? QStringLiteral("Xorg on %1 has no XRandR") : QStringLiteral("Xorg on %1 takes no client"))
                 .arg(display_) +
             Diagnosis();
    Stop();
  }
}

// Does nothing without a pid, so the destructor may call it again after a failed start has already
// done so.
void XorgServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
  int status = 0;
  // Zero means that the child still runs. Waiting also reaps it, so that no zombie remains, and
  // the SIGKILL branch waits without a limit because that signal cannot be ignored.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (RemainingMs(end) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

// Turns the error lines into a suffix for a message: "[ 12.345] (EE) no screens found(EE)" becomes
// ": no screens found". Repeated lines are kept once, and with nothing to tell the suffix is
// empty.
QString XorgServer::Diagnosis() const {
  // The server's log, or what it printed when it never got to write one (Xorg not found).
  QFile f(dir_.filePath(QStringLiteral("xorg.log")));
  if (!f.open(QIODevice::ReadOnly)) f.setFileName(dir_.filePath(QStringLiteral("xorg.out")));
  if (!f.isOpen() && !f.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression stamp(QStringLiteral(R"(^\[\s*[\d.]+\]\s*)"));
  // Missing input drivers and D-Bus are normal here; the rest tells why.
  static const QRegularExpression noise(
      QStringLiteral(R"re(dbus|module "(mouse|kbd|libinput)"|input driver|check the log file|Server terminated)re"));
  QStringList lines;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    QString line = QString::fromLocal8Bit(raw).remove(stamp).trimmed();
    if (!line.startsWith(QLatin1String("(EE)"))) continue;
    line = line.mid(4).remove(QLatin1String("(EE)")).trimmed();
    if (!line.isEmpty() && !line.contains(noise) && !lines.contains(line)) lines << line;
  }
  return lines.isEmpty() ? QString() : QStringLiteral(": ") + lines.join(QStringLiteral("; "));
}

// Only registers the two functions; the test binary's main runs them around the QApplication, and
// not at all when it just lists its tests.
bool RunThisProcessOnXorg() { return AddProcessHooks(&StartProcessServer, &StopProcessServer); }

const XorgServer* ProcessXorg() { return g_server; }

// A skip or a failed assertion leaves SetUp() at once and the test body does not run, so the
// pointers behind xrandr() and client() are set whenever a body uses them.
void XorgTest::SetUp() {
  if (!ProcessXorg()) GTEST_SKIP() << "Xorg unavailable: the server was not started for this process";
  if (!ProcessXorg()->running()) GTEST_SKIP() << "Xorg unavailable: " << ProcessXorg()->error().toStdString();
  QString why;
  xrandr_ = XRandrBackend::Open(&why);
  ASSERT_TRUE(xrandr_) << why.toStdString();
  client_ = std::make_unique<XorgClient>(server().display());
  ASSERT_TRUE(client_->connected());
  const std::optional<DisplayMode> mode = Mode();
  ASSERT_TRUE(mode);
  if (*mode != kXorgStartMode) {
    ASSERT_TRUE(xrandr_->ApplyMode(kXorgStartMode, &why)) << why.toStdString();
  }
}

// Runs after skipped tests too, where both pointers are still null and reset() does nothing.
void XorgTest::TearDown() {
  client_.reset();
  xrandr_.reset();
}

XorgClient::XorgClient(const QString& display) : display_(XOpenDisplay(display.toLocal8Bit().constData())) {}

XorgClient::~XorgClient() {
  if (display_) XCloseDisplay(display_);
}

unsigned long XorgClient::LastModeSet() {
  if (!display_) return 0;
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
  if (!res) return 0;
  const unsigned long time = res->timestamp;
  XRRFreeScreenResources(res);
  return time;
}

bool XorgClient::TypeKey(unsigned long keysym) {
  if (!display_) return false;
  const KeyCode code = XKeysymToKeycode(display_, KeySym(keysym));
  if (!code) return false;
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  // Waits until the server has processed both events, which could otherwise sit in Xlib's buffer.
  XSync(display_, False);
  return true;
}

bool XorgClient::HasTopLevelWindow(int width, int height) {
  if (!display_) return false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Errors of earlier requests must arrive before the handler is swapped, or they would be
  // swallowed.
  XSync(display_, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
  bool found = false;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      // A window that has gone makes the call return 0, and a is then not read.
      found = XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable && a.width == width &&
              a.height == height;
    }
    if (children) XFree(children);
  }
  // Late errors from the requests above must still meet IgnoreError, so they are drained before
  // the old handler is put back.
  XSync(display_, False);
  XSetErrorHandler(previous);
  return found;
}

}  // namespace melodeck::test
