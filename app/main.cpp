#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace {

class MainWindow : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) close();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  melodeck::LogWriter log(melodeck::JoinPath(melodeck::ExecutableFolder(), QStringLiteral("melodeck.log")));
  melodeck::ScopedLogWriter installed(&log);
  log.Start({QStringLiteral(" : Lancement de l'application")});
  MainWindow w;
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, Qt::black);
  w.setPalette(pal);
  w.setAutoFillBackground(true);
  w.showFullScreen();
  const int rc = app.exec();
  melodeck::LogLine(QStringLiteral(" Fin "));
  return rc;
}
