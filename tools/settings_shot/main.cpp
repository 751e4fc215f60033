// melodeck-settings-shot OUT_FOLDER [--screen]
// Opens the settings window offscreen on a scratch program folder (the source tree's default
// theme, a music folder /tmp/melodeck-settings-shot/Music holding the demo library's folders,
// the keys of a first config.ini) and saves settings-window.png, settings-key-capture.png
// (the capture of the Validation key) and settings-folder-picker.png (opened on the music
// folder, an album highlighted). With --screen it also saves each window where it opens on
// the screen (settings-window-screen.png, ...): give the screen's size with the offscreen
// platform's configuration file, QT_QPA_PLATFORM=offscreen:configfile=screen.json.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <cstdio>

#include "model/state.h"
#include "platform/toolkit/screen.h"
#include "settings/form_config.h"
#include "settings/form_key_assign.h"
#include "settings/form_select_directory.h"

using namespace melodeck;

namespace {

bool saveScreens = false;

bool Write(const QImage& image, const QString& file) {
  if (image.save(file)) {
    std::printf("%s: %dx%d\n", qPrintable(file), image.width(), image.height());
    return true;
  }
  std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  return false;
}

bool Save(QWidget& w, const QString& file) {
  w.show();
  QCoreApplication::processEvents();
  bool ok = Write(w.grab().toImage(), file);
  if (saveScreens) {
    QString screenFile = file;
    screenFile.replace(QStringLiteral(".png"), QStringLiteral("-screen.png"));
    ok &= Write(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), screenFile);
  }
  w.hide();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  DisableHighDpiScaling();
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: melodeck-settings-shot OUT_FOLDER [--screen]\n");
    return 2;
  }
  saveScreens = argc > 2 && QByteArray(argv[2]) == "--screen";
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString source = QStringLiteral(MELODECK_SOURCE_DIR);
  // A music folder at a plain place, so that the picker's folder chain reads well.
  const QString scratch = QStringLiteral("/tmp/melodeck-settings-shot");
  const QString music = scratch + QStringLiteral("/Music");
  for (const QString& album : QDir(source + QStringLiteral("/demo/library")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    QDir().mkpath(music + u'/' + album);

  QTemporaryDir program;
  QDir(program.path()).mkpath(QStringLiteral("themes"));
  QFile::link(source + QStringLiteral("/themes/default"), program.filePath(QStringLiteral("themes/default")));
  QFile config(program.filePath(QStringLiteral("config.ini")));
  if (!config.open(QIODevice::WriteOnly)) return 1;
  config.write(QStringLiteral("[Main]\nStartPath=%1\nTheme=default\nOrientation=horizontal\ntactilemode=false\n"
                              "DefaultOrder=alpha\nShowFolderCover=true\nShowFileCover=true\nShowCover=true\n"
                              "ShowBigCover=true\nShowMp3CoverTag=true\nShowTrackNum=true\nShowMainZone=true\n"
                              "ActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\n"
                              "ShowCommandZone=true\nActiveCommandZone=false\nManageCoin=true\n"
                              "PlayTransitionSound=true\nVideoPositionLeft=1920\nVideoPositionTop=0\n"
                              "VideoPositionWidth=1920\nVideoPositionHeight=1080\n"
                              "[Key]\nhaut=38\nbas=40\ngauche=37\ndroite=39\nValider=13\nretour=8\ninsertcoin=67\n"
                              "gotonextzone=9\nQuitter=27\nConfig=112\nPreview=80\nStop=83\nPlay=32\nPause=19\n"
                              "Next=78\n")
                   .arg(music)
                   .toUtf8());
  config.close();

  JukeboxState state;
  state.ProgramFolder = program.path();
  bool ok = true;
  {
    Form_Config form(state, nullptr);
    form.Form_Load();
    ok &= Save(form, out.filePath(QStringLiteral("settings-window.png")));
  }
  {
    Form_KeyAssign capture(QStringLiteral("Validation"));
    capture.Form_Load();
    ok &= Save(capture, out.filePath(QStringLiteral("settings-key-capture.png")));
  }
  {
    Form_SelectDirectory picker(nullptr, MusicDrives(), music);
    picker.Form_Load();
    for (QTreeWidgetItemIterator it(&picker.Dir1); *it; ++it)
      if ((*it)->text(0) == QLatin1String("The Copper Tones")) picker.Dir1.setCurrentItem(*it);
    ok &= Save(picker, out.filePath(QStringLiteral("settings-folder-picker.png")));
  }
  QDir(scratch).removeRecursively();
  return ok ? 0 : 1;
}
