#pragma once
// A program folder for the settings windows: config.ini, theme folders with their theme.ini,
// zonelist.png and preview.jpg, the log and the message boxes recorded. Header-only.

#include <QDir>
#include <QImage>
#include <QTest>

#include <memory>

#include "model/state.h"
#include "platform/ini/ini.h"
#include "platform/toolkit/message_box.h"
#include "settings/form_config.h"
#include "support/fake_windows.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace melodeck::test {

// The text of a cell section: on the left page the typed-code box at (10, 40i, 30, 30), the
// cover box at (50, 40i, 30, 30) and the title box at (90, 40i, 150, 30), on the right page
// the same 262 pixels further right; then the label and the key list (left out when null).
inline QByteArray CellText(CellSide side, int i, const char* libele, const char* keys) {
  const int x = side == CellSide::Gauche ? 0 : 262, y = 40 * i;
  const auto box = [&](const char* name, int bx, int w) {
    return QByteArray("ZoneListPiste") + name + "X=" + QByteArray::number(x + bx) + "\nZoneListPiste" + name +
           "y=" + QByteArray::number(y) + "\nZoneListPiste" + name + "w=" + QByteArray::number(w) + "\nZoneListPiste" +
           name + "h=30\n";
  };
  QByteArray t = "[" + CellSection(side, i).toUtf8() + "]\n" + box("NumSaisie", 10, 30) + box("Cover", 50, 30) +
                 box("Titre", 90, 150);
  if (libele) t += QByteArray("ZoneListPisteNumSaisieLibele=") + libele + "\n";
  if (keys) t += QByteArray("ZoneListPisteNumSaisieKeys=") + keys + "\n";
  return t;
}

// A theme.ini of `cells` cells a page, each labelled "L<i>" / "R<i>" with the keys "65|<48+i>".
inline QByteArray ThemeIniText(int cells) {
  QByteArray t = "[zonelist]\nZoneListNbTracksParColonne=" + QByteArray::number(cells) + "\n";
  for (int i = 1; i <= std::min(cells, 12); ++i)
    for (CellSide side : {CellSide::Gauche, CellSide::Droite}) {
      const QByteArray label = (side == CellSide::Gauche ? "L" : "R") + QByteArray::number(i);
      t += CellText(side, i, label.constData(), ("65|" + QByteArray::number(48 + i)).constData());
    }
  return t;
}

inline void WritePicture(const QString& path, QSize size, QColor colour, const char* format = "PNG") {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path, format));
}

class SettingsFixture : public ::testing::Test {
 protected:
  SettingsFixture() { state.ProgramFolder = program.path(); }

  void WriteConfig(const QByteArray& ini) {
    program.write("config.ini", ini);
    ClearIniCache();  // rewritten within one tick of the clock
  }
  QString ConfigIni() const { return program.file("config.ini"); }

  // A theme folder with its theme.ini and, unless empty, a zonelist.png of one colour.
  QString MakeTheme(const QString& name, const QByteArray& themeIni, QSize zonelist = {524, 524},
                    QColor colour = Qt::blue) {
    const QString folder = program.file("themes/" + name);
    program.write("themes/" + name + "/theme.ini", themeIni);
    ClearIniCache();
    if (!zonelist.isEmpty()) WritePicture(folder + "/zonelist.png", zonelist, colour);
    return folder;
  }

  // The window as it opens: loaded and shown (not modal: the tests drive it).
  std::unique_ptr<Form_Config> Open() {
    auto form = std::make_unique<Form_Config>(state, &video, nullptr);
    form->Form_Load();
    form->show();
    return form;
  }

  template <class T>
  static T* Find(QObject& form, const QString& name) {
    T* w = form.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }

  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  // Replaces a text box's text by typing.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  TempFolder program;
  LogCapture log;
  RecordingMessageBoxes boxes;
  ScopedMessageBoxes installedBoxes{&boxes};
  FakeVideoWindow video;
  JukeboxState state;
};

}  // namespace melodeck::test
