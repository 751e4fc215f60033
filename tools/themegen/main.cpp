// themegen: writes the default theme (theme.ini, the skins, the keyboard pictures, the
// sounds, the font with its licence, preview.jpg) and mock-ups of the jukebox screen.
//   themegen <theme folder> <docs folder>      (from the repository: themes/default docs)
// Run by hand after a change of the layout; the output is committed.

#include "tools/themegen/themegen.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: themegen <theme folder> <docs folder>\n");
    return 2;
  }
  using namespace melodeck::themegen;
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QString docs = QString::fromLocal8Bit(argv[2]);
  if (!QDir().mkpath(dir) || !QDir().mkpath(docs)) {
    std::fprintf(stderr, "themegen: cannot create the output folders\n");
    return 1;
  }
  const Layout l = DefaultLayout();
  // Skins are lettered with the theme's own font, whatever the machine has installed.
  if (QFontDatabase::addApplicationFont(l.fontFile) < 0) {
    std::fprintf(stderr, "themegen: cannot load %s (package fonts-dejavu-core)\n", qPrintable(l.fontFile));
    return 1;
  }
  bool ok = WriteThemeIni(l, dir);
  ok = ok && CopyFont(l, dir);
  ok = ok && WriteSkins(l, dir);
  ok = ok && WriteKeyboard(l, dir);
  ok = ok && WriteMockups(l, dir, docs);
  ok = ok && WriteSounds(dir);
  return ok ? 0 : 1;
}
