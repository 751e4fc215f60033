/*
 * Switches the display mode through the backend and undoes the switch later. RecordOrig must run
 * before ChangeResolution, because the size it stores is what decides whether RestoreIfChanged has
 * work to do. Width and height alone settle whether a mode is set or restored; a differing depth
 * is only logged.
 */
#include "control/display_mode.h"

#include "platform/log/log.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/screen.h"

namespace melodeck {

namespace {

bool SameSize(const DisplayMode& a, const DisplayMode& b) { return a.width == b.width && a.height == b.height; }

// X11 keeps the screen's depth; 24 and 32 bits are the same true-colour depth.
bool SameDepth(int a, int b) {
  auto norm = [](int bits) { return bits == 32 ? 24 : bits; };
  return norm(a) == norm(b);
}

QString ModeText(int w, int h) { return QStringLiteral("%1x%2").arg(w).arg(h); }

}  // namespace

QString RestoreLogLine(const DisplayModeOrig& o) {
  return QStringLiteral(" Retour résolution d'origine %1 x %2 x %3")
      .arg(o.ScreenWidthOrig)
      .arg(o.ScreenHeightOrig)
      .arg(o.ScreenBitsOrig);
}

void DisplayModeControl::RecordOrig(DisplayModeOrig& orig) {
  std::optional<DisplayMode> mode = backend_.CurrentMode();
  // With no mode from the backend, the toolkit's screen size and depth stand in, so orig is filled
  // either way.
  if (!mode) {
    const QSize size = ScreenSizePixels();
    mode = DisplayMode{size.width(), size.height(), ScreenDepthBits()};
  }
  orig_ = mode;
  changed_ = false;
  orig.ScreenWidthOrig = mode->width;
  orig.ScreenHeightOrig = mode->height;
  orig.ScreenBitsOrig = mode->bits;
}

bool DisplayModeControl::ChangeResolution(int width, int height, int bits) {
  const DisplayMode wanted{width, height, bits};
  const std::optional<DisplayMode> current = backend_.CurrentMode();
  // Zero or negative bits skip this message, and 32 asked on a 24-bit screen counts as equal.
  if (current && bits > 0 && !SameDepth(bits, current->bits))
    LogLine(QStringLiteral(" : Profondeur de couleur non modifiable : %1 bits demandés, %2 bits gardés")
                .arg(bits)
                .arg(current->bits));
  // A mode in force is not set again: a needless modeset blanks the monitor, and where modes
  // cannot be set at all (no X11) asking for the current one is no failure.
  if (!current || !SameSize(*current, wanted)) {
    QString why;
    if (!backend_.TestMode(wanted, &why)) {
      LogLine(QStringLiteral(" : Mode d'affichage non supporté : %1 (%2)").arg(ModeText(width, height), why));
      MsgBox({QStringLiteral("Error"), QStringLiteral("Mode Not Supported"), MsgBoxButtons::Ok, MsgBoxIcon::None, true});
      return false;
    }
    if (!backend_.ApplyMode(wanted, &why)) {
      LogLine(QStringLiteral(" : Echec du changement de mode d'affichage : %1 (%2)").arg(ModeText(width, height), why));
      return false;
    }
  }
  // Compared with the recorded size, not the previous one: from 1280x1024, setting 1024x768 gives
  // true and setting 1280x1024 again gives false, so a later RestoreIfChanged does nothing.
  changed_ = orig_ && !SameSize(*orig_, wanted);
  return true;
}

void DisplayModeControl::RestoreIfChanged(const DisplayModeOrig& orig) {
  if (!changed_) return;
  LogLine(RestoreLogLine(orig));
  const DisplayMode mode{orig.ScreenWidthOrig, orig.ScreenHeightOrig, orig.ScreenBitsOrig};
  QString why;
  const std::optional<DisplayMode> current = backend_.CurrentMode();
  // A screen already at the recorded size counts as restored; otherwise ApplyMode runs only if
  // TestMode accepts the mode.
  if ((current && SameSize(*current, mode)) || (backend_.TestMode(mode, &why) && backend_.ApplyMode(mode, &why))) {
    changed_ = false;
    return;
  }
  // changed_ stays true here, so another call tries again.
  LogLine(QStringLiteral(" : Echec du changement de mode d'affichage : %1 (%2)")
              .arg(ModeText(mode.width, mode.height), why));
}

}  // namespace melodeck
