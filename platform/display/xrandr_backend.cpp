/*
 * Switches the primary output's mode over a private X connection. Each query or change builds a
 * fresh Resources snapshot and finds the output and its CRTC in it; nothing is cached between
 * calls. A change picks a mode with FindMode, gets the framebuffer size from NeededScreenSize,
 * then resizes and reconfigures under a server grab while ErrorTrap collects refusals. Last it
 * pumps the event loop until the toolkit has the new size, so other handlers can run inside
 * ApplyMode.
 */
#include "platform/display/xrandr_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/toolkit/screen.h"

// Xlib last: its macros (None, Status, Bool) clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace melodeck {

namespace {

// Xlib's default error handler ends the process; while we talk to XRandR a refused request
// only sets this flag.
int g_xError = 0;
int TrapError(Display*, XErrorEvent* e) {
  g_xError = e->error_code ? e->error_code : 1;
  return 0;
}

// Xlib batches requests and errors arrive later, so each step syncs first: the constructor lets
// older errors reach the old handler, failed() collects the answers, and the destructor keeps late
// errors from the restored handler. Handler and g_xError are process-wide, so traps must not
// overlap.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* d) : display_(d) {
    XSync(display_, False);
    g_xError = 0;
    previous_ = XSetErrorHandler(TrapError);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  bool failed() {
    XSync(display_, False);
    return g_xError != 0;
  }

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

// Owns the XRandR replies of one call and frees them together, hence no copying. Pointers from
// Mode() point into `res` and die with this object.
struct Resources {
  explicit Resources(Display* d) : display(d), root(DefaultRootWindow(d)) {
    res = XRRGetScreenResourcesCurrent(d, root);
  }
  ~Resources() {
    if (crtc) XRRFreeCrtcInfo(crtc);
    if (output) XRRFreeOutputInfo(output);
    if (res) XRRFreeScreenResources(res);
  }
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // Finds the primary output, or the first connected output that shows something.
  bool FindPrimary() {
    if (!res) return false;
    RROutput primary = XRRGetOutputPrimary(display, root);
    // Pass 0 tries the primary output alone, pass 1 the whole list, so a primary that is unplugged
    // or has no CRTC gives way to another. FindMode and NeededScreenSize use `crtc` unchecked:
    // this must have returned true first.
    for (int pass = 0; pass < 2 && !crtc; ++pass) {
      for (int i = 0; i < res->noutput && !crtc; ++i) {
        if (pass == 0 && res->outputs[i] != primary) continue;
        XRROutputInfo* info = XRRGetOutputInfo(display, res, res->outputs[i]);
        if (info && info->connection == RR_Connected && info->crtc) {
          output = info;
          crtcId = info->crtc;
          crtc = XRRGetCrtcInfo(display, res, crtcId);
        } else if (info) {
          XRRFreeOutputInfo(info);
        }
      }
    }
    return crtc != nullptr;
  }

  const XRRModeInfo* Mode(RRMode id) const {
    for (int i = 0; i < res->nmode; ++i)
      if (res->modes[i].id == id) return &res->modes[i];
    return nullptr;
  }

  bool Rotated() const { return crtc && (crtc->rotation & (RR_Rotate_90 | RR_Rotate_270)); }

  Display* display;
  Window root;
  XRRScreenResources* res = nullptr;
  XRROutputInfo* output = nullptr;
  RRCrtc crtcId = 0;
  XRRCrtcInfo* crtc = nullptr;
};

double RefreshRate(const XRRModeInfo& m) {
  // Pixels per second over pixels per full frame, blanking included: 148500000 / (2200 x 1125) =
  // 60 Hz.
  if (!m.hTotal || !m.vTotal) return 0;
  return double(m.dotClock) / (double(m.hTotal) * double(m.vTotal));
}

// The output's mode of that size (as shown, rotation included), nearest to the current
// refresh rate; 0 when there is none.
RRMode FindMode(const Resources& r, int width, int height) {
  const XRRModeInfo* current = r.Mode(r.crtc->mode);
  const double rate = current ? RefreshRate(*current) : 0;
  // Modes are listed unrotated: on a screen turned by 90 degrees, a request for 1080x1920 looks
  // for 1920x1080.
  const int w = r.Rotated() ? height : width;
  const int h = r.Rotated() ? width : height;
  RRMode best = 0;
  double bestDistance = 0;
  for (int i = 0; i < r.output->nmode; ++i) {
    const XRRModeInfo* m = r.Mode(r.output->modes[i]);
    if (!m || int(m->width) != w || int(m->height) != h) continue;
    const double distance = std::abs(RefreshRate(*m) - rate);
    // From 60 Hz, a 50 Hz mode (distance 10) beats a 75 Hz one (15); on a tie the earlier entry
    // stays.
    if (!best || distance < bestDistance) {
      best = m->id;
      bestDistance = distance;
    }
  }
  return best;
}

// The screen (framebuffer) size that holds every active CRTC once ours shows width x height.
void NeededScreenSize(const Resources& r, int width, int height, int* fbW, int* fbH) {
  *fbW = int(r.crtc->x) + width;
  *fbH = int(r.crtc->y) + height;
  // Neighbours keep their place: with ours at 0,0 going to 1280x720 and a 1920x1080 one at x =
  // 1920, the result is 3840x1080.
  for (int i = 0; i < r.res->ncrtc; ++i) {
    if (r.res->crtcs[i] == r.crtcId) continue;
    XRRCrtcInfo* c = XRRGetCrtcInfo(r.display, r.res, r.res->crtcs[i]);
    if (!c) continue;
    if (c->mode) {
      *fbW = std::max(*fbW, int(c->x + int(c->width)));
      *fbH = std::max(*fbH, int(c->y + int(c->height)));
    }
    XRRFreeCrtcInfo(c);
  }
}

void RootSize(Display* d, int* w, int* h) {
  Window root;
  int x, y;
  unsigned int width = 0, height = 0, border, depth;
  XGetGeometry(d, DefaultRootWindow(d), &root, &x, &y, &width, &height, &border, &depth);
  *w = int(width);
  *h = int(height);
}

void SetScreenSize(Display* d, int w, int h) {
  const int screen = DefaultScreen(d);
  // Keep the physical size in proportion, so that the reported resolution stays.
  const double mmPerPixelX = DisplayWidth(d, screen) ? double(DisplayWidthMM(d, screen)) / DisplayWidth(d, screen) : 0.2646;
  // A screen 1920 pixels and 508 mm wide has about 0.2646 mm per pixel, so 1280 pixels are
  // reported as 339 mm. The fixed value avoids dividing by zero.
  const double mmPerPixelY = DisplayHeight(d, screen) ? double(DisplayHeightMM(d, screen)) / DisplayHeight(d, screen) : 0.2646;
  XRRSetScreenSize(d, DefaultRootWindow(d), w, h, int(std::lround(w * mmPerPixelX)), int(std::lround(h * mmPerPixelY)));
}

}  // namespace

std::unique_ptr<XRandrBackend> XRandrBackend::Open(QString* why) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    if (why) *why = QStringLiteral("pas de serveur X");
    return nullptr;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  // The CRTC and output requests used here came with XRandR 1.2, so 1.1 is refused. No object owns
  // the connection yet, so it is closed by hand.
  if (!XRRQueryExtension(d, &event, &error) || !XRRQueryVersion(d, &major, &minor) ||
      (major == 1 && minor < 2)) {
    XCloseDisplay(d);
    if (why) *why = QStringLiteral("XRandR 1.2 absent");
    return nullptr;
  }
  return std::unique_ptr<XRandrBackend>(new XRandrBackend(d));
}

XRandrBackend::~XRandrBackend() { XCloseDisplay(display_); }

std::optional<DisplayMode> XRandrBackend::CurrentMode() {
  Resources r(display_);
  if (!r.FindPrimary()) return std::nullopt;
  return DisplayMode{int(r.crtc->width), int(r.crtc->height), DefaultDepth(display_, DefaultScreen(display_))};
}

bool XRandrBackend::TestMode(const DisplayMode& mode, QString* why) {
  Resources r(display_);
  if (!r.FindPrimary()) {
    if (why) *why = QStringLiteral("aucune sortie active");
    return false;
  }
  if (!FindMode(r, mode.width, mode.height)) {
    if (why) *why = QStringLiteral("mode absent de la sortie");
    return false;
  }
  int minW = 0, minH = 0, maxW = 0, maxH = 0, fbW = 0, fbH = 0;
  XRRGetScreenSizeRange(display_, r.root, &minW, &minH, &maxW, &maxH);
  NeededScreenSize(r, mode.width, mode.height, &fbW, &fbH);
  // The mode may fit the output while the framebuffer, neighbours included, falls outside what the
  // server allows.
  if (fbW < minW || fbH < minH || fbW > maxW || fbH > maxH) {
    if (why) *why = QStringLiteral("taille d'écran hors limites");
    return false;
  }
  return true;
}

bool XRandrBackend::ApplyMode(const DisplayMode& mode, QString* why) {
  {
    // This block ends before the wait below, so the event loop runs with the previous error
    // handler restored and the replies freed.
    Resources r(display_);
    if (!r.FindPrimary()) {
      if (why) *why = QStringLiteral("aucune sortie active");
      return false;
    }
    const RRMode id = FindMode(r, mode.width, mode.height);
    if (!id) {
      if (why) *why = QStringLiteral("mode absent de la sortie");
      return false;
    }
    int fbW = 0, fbH = 0, curW = 0, curH = 0;
    NeededScreenSize(r, mode.width, mode.height, &fbW, &fbH);
    RootSize(display_, &curW, &curH);

    ErrorTrap trap(display_);
    // The grab keeps other clients from acting between the resizes and the mode change. Nothing
    // may return before XUngrabServer.
    XGrabServer(display_);
    // Grow the screen first so that the new mode fits, shrink it once the mode is set.
    if (fbW > curW || fbH > curH) SetScreenSize(display_, std::max(fbW, curW), std::max(fbH, curH));
    const Status status = XRRSetCrtcConfig(display_, r.res, r.crtcId, CurrentTime, r.crtc->x, r.crtc->y, id,
                                           r.crtc->rotation, r.crtc->outputs, r.crtc->noutput);
    if (status == RRSetConfigSuccess && (fbW != curW || fbH != curH)) SetScreenSize(display_, fbW, fbH);
    XUngrabServer(display_);
    if (trap.failed() || status != RRSetConfigSuccess) {
      if (why) *why = QStringLiteral("refusé par le serveur X");
      return false;
    }
  }
  // The toolkit learns of the change through its own connection: wait until its screen
  // shows the new size, so that whatever sizes itself next sees it.
  QElapsedTimer waited;
  waited.start();
  // Running out of time is no failure: the server has already accepted the mode, so the result
  // stays true.
  while (waited.elapsed() < 2000) {
    const QSize now = ScreenSizePixels();
    if (now.width() == mode.width && now.height() == mode.height) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(10);
  }
  return true;
}

}  // namespace melodeck
