/*
 * Deals with the display around application start: a guard that replaces the toolkit's message
 * handler, the switches against scaling, and the size and depth of the primary screen. The guard
 * works through globals, because a message handler is a plain function without an object, so one
 * guard at a time can exist.
 */
#include "platform/toolkit/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace melodeck {

namespace {

// Holds its own copies, since the message is replayed long after the handler call that delivered
// it.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

QtMessageHandler g_previous = nullptr;
const char* g_program = "";
int g_noDisplayStatus = 1;
std::vector<HeldMessage> g_held;

// Compares the first 7 characters, so "qt.qpa.xcb" matches and a null category does not.
bool IsPlatformCategory(const char* category) { return category && std::strncmp(category, "qt.qpa.", 7) == 0; }

void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // The first platform message says what failed ("could not connect to display :0").
    QString why = text.section(u'\n', 0, 0);
    // The fatal text is just the fallback: the earliest held warning or critical message replaces
    // it.
    for (const HeldMessage& m : g_held)
      if (m.type == QtWarningMsg || m.type == QtCriticalMsg) {
        why = m.text;
        break;
      }
    if (why.startsWith(QLatin1String("could not connect to display")) && qEnvironmentVariableIsEmpty("DISPLAY"))
      why = QStringLiteral("DISPLAY is not set");
    std::fprintf(stderr, "%s: no display to show the jukebox on (%s)\n", g_program, why.toLocal8Bit().constData());
    std::fflush(stderr);
    ::_exit(g_noDisplayStatus);
  }
  if (IsPlatformCategory(context.category)) {
    g_held.push_back({type, context.category, text});
    return;
  }
  if (g_previous) g_previous(type, context, text);
}

}  // namespace

NoDisplayGuard::NoDisplayGuard(const char* program, int exitStatus) {
  g_program = program;
  g_noDisplayStatus = exitStatus;
  g_previous = qInstallMessageHandler(NoDisplayHandler);
}

NoDisplayGuard::~NoDisplayGuard() {
  // The earlier handler must be back before the replay, or NoDisplayHandler would hold the same
  // messages again.
  qInstallMessageHandler(g_previous);
  std::vector<HeldMessage> held;
  held.swap(g_held);
  for (const HeldMessage& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
    qt_message_output(m.type, context, m.text);
  }
}

void DisableHighDpiScaling() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

QSize ScreenSizePixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const qreal ratio = screen->devicePixelRatio();
  const QSize logical = screen->geometry().size();
  // Logical sizes are whole numbers, so the product is rounded, not cut: 1536 at ratio 1.25 gives
  // 1920.
  return {int(std::nearbyint(logical.width() * ratio)), int(std::nearbyint(logical.height() * ratio))};
}

int ScreenDepthBits() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

}  // namespace melodeck
