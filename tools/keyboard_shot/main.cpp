// melodeck-keyboard-shot OUT.png [WIDTH HEIGHT [THEME [--on-confirm]]]
// Opens the on-screen keyboard of THEME (default "default", from the source tree's themes/)
// offscreen over a primary screen of WIDTH x HEIGHT (1920 x 1080), types "Friday party"
// with the arrow and confirm keys, as a patron would, and saves the window as a PNG. With
// --on-confirm the selection ends on the confirm key, so its caption shows in its highlight
// font.

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPixmap>

#include <cstdio>

#include "keyboard/form_keyboard.h"
#include "platform/toolkit/screen.h"

using namespace melodeck;

namespace {

void Press(QWidget& w, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &press);
}

// Walks the selection to the key of code `code` (vertically first: up and down keep the
// column where they can) and presses it, or only walks there.
bool Walk(Form_KeyBoard& f, int code, bool press) {
  for (int L = 1; L <= f.layout.KeyNbLines; ++L)
    for (int C = 1; C <= f.layout.KeyNbCols[size_t(L)]; ++C) {
      if (f.layout.Key(L, C).KeyKey != code) continue;
      while (f.KeyLine != L) Press(f, f.KeyLine < L ? Qt::Key_Down : Qt::Key_Up);
      while (f.KeyCol != C) Press(f, f.KeyCol < C ? Qt::Key_Right : Qt::Key_Left);
      if (press) Press(f, Qt::Key_Return);
      return true;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  DisableHighDpiScaling();
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: melodeck-keyboard-shot OUT.png [WIDTH HEIGHT [THEME [--on-confirm]]]\n");
    return 2;
  }
  const QSize screen = args.size() >= 4 ? QSize(args[2].toInt(), args[3].toInt()) : QSize(1920, 1080);
  JukeboxState s;
  s.ProgramFolder = QStringLiteral(MELODECK_SOURCE_DIR);
  s.config.Theme = args.size() >= 5 ? args[4] : QStringLiteral("default");
  const bool onConfirm = args.contains(QStringLiteral("--on-confirm"));
  // The theme's fonts, as its loading installs them.
  const QDir theme(s.ProgramFolder + "/themes/" + s.config.Theme);
  for (const QString& font : theme.entryList({"*.ttf", "*.TTF"}, QDir::Files))
    QFontDatabase::addApplicationFont(theme.filePath(font));
  // The keys of a default config.ini, and the width start-up gives the jukebox.
  s.config.KeyGauche = "37";
  s.config.KeyHaut = "38";
  s.config.KeyDroite = "39";
  s.config.KeyBas = "40";
  s.config.KeyValider = "13";
  s.config.KeyQuitter = "27";
  s.JukeboxWidth = 11250 / TwipsPerPixelX();
  s.keyboard.KeyboardTitle = "Save playlist as...";
  s.keyboard.KeyboardButtonText = "save";

  Form_KeyBoard form(s, screen);
  form.Form_Load();
  for (const QChar c : QStringLiteral("FRIDAY PARTY"))
    if (!Walk(form, c.unicode(), true)) std::fprintf(stderr, "no key for '%c'\n", c.toLatin1());
  Walk(form, onConfirm ? 13 : 'P', false);
  if (!form.grab().toImage().save(args[1])) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
    return 1;
  }
  std::printf("%s: %dx%d, keyboard %dx%d at %d,%d, scale %.4f, text \"%s\"\n", qPrintable(args[1]), screen.width(),
              screen.height(), form.Picture_Keyboard.width(), form.Picture_Keyboard.height(), form.Picture_Keyboard.x(),
              form.Picture_Keyboard.y(), form.KeyboardScale, qPrintable(s.keyboard.KeyboardText));
  return 0;
}
