#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <functional>
#include <map>

#include "control/settings_window.h"
#include "imaging/alpha_image.h"
#include "model/state.h"
#include "platform/surface/picture_box.h"
#include "settings/config_settings.h"
#include "settings/theme_cells.h"

namespace melodeck {

class VideoWindowHost;

// A cell's key list: the names of its keys, with the list itself (decimal codes joined by
// "|") as its tag. A double click empties both, and so do Delete and Backspace while it has
// the focus (Tab reaches it), so that the window works with the keyboard alone.
class KeyComboLabel : public QLabel {
 public:
  explicit KeyComboLabel(QWidget* parent);
  QString tag;
  std::function<void()> onClear;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetBackground(const QColor& colour);
};

// The zone-list preview: a white box with a 2-pixel sunken border around a picture box of its
// inner size, which holds the theme's zonelist.png stretched over it and the cell editors.
class ZoneListPreview : public QFrame {
 public:
  explicit ZoneListPreview(QWidget* parent);
  ScreenPictureBox surface;
};

// The settings window. It works on its own copy of the settings (config.ini and the chosen
// theme's cell labels and key lists): nothing is written before OK, which writes each file in
// one rewrite; Cancel and the close box write nothing. A music folder that is not set (or
// does not exist) is shown in red, and OK stays disabled until one is chosen.
//
// The handlers are public so that tests and tools can drive the window without its event
// loop; the buttons and lists reach them the same way.
class Form_Config : public QDialog {
  Q_OBJECT

 public:
  // `state`: the jukebox's (its program folder; OK stores StartPath, Theme and ManageCoin in
  // its configuration). `videoWindow` (may be null) is unloaded when the window loads.
  Form_Config(JukeboxState& state, VideoWindowHost* videoWindow, QWidget* parent = nullptr);

  // Centres the window, unloads the video window, logs, and fills every control from
  // config.ini and the themes folder.
  void Form_Load();
  // The theme chosen in Combo_Theme: its preview, its zone list and the cell editors.
  void Combo_Theme_Change();
  // Writes config.ini and the chosen theme's cells, then closes; when a file cannot be
  // written, says so and stays open.
  void Command_OK_Click();
  void Command_Cancel_Click();
  // Captures the key of row Index (0..14).
  void Command_KeyAssign_Click(int Index);
  // Picks the music folder.
  void Command_Select_Click();
  // Adds a captured key to cell Index + 1's key list; empties it.
  void Command_ZoneList_Click(CellSide side, int Index);
  void Label_ZoneList_DblClick(CellSide side, int Index);

  // The settings as read when the window loaded, with the pending key codes.
  const ConfigSettings& settings() const { return settings_; }
  // The chosen theme's cells as read, and how many have editors.
  const ThemeCells& cells() const { return cells_; }
  int EditedCells() const { return editedCells_; }

  QCheckBox* Check_Tactile;
  QLabel* Label12;
  QLabel* Label_StartPath;
  QPushButton* Command_Select;
  QComboBox* Combo_DefaultOrder;
  QComboBox* Combo_Theme;
  QLabel* Image_Theme;
  ZoneListPreview* Picture_ZoneList;
  QLabel* Label_CellNote;
  std::array<QLabel*, kKeyRows> Label_Key{};
  std::array<QLabel*, kKeyRows> Label_KeyValue{};
  std::array<QPushButton*, kKeyRows> Command_KeyAssign{};
  std::array<std::array<QPushButton*, kCellEditors>, 2> Command_ZoneList{};
  std::array<std::array<QLineEdit*, kCellEditors>, 2> Text_ZoneList{};
  std::array<std::array<KeyComboLabel*, kCellEditors>, 2> Label_ZoneList{};
  QPushButton* Command_Cancel;
  QPushButton* Command_OK;
  cAlphaImage ZoneListImage;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The coin key in this window or in a window it opened (the key capture aside), with coin
  // handling on in config.ini as the window found it: kept in PendingCoins for the jukebox to
  // credit once the window has closed (its repeats are swallowed uncounted); the control with
  // the focus never sees it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildGeneral(QWidget* frame);
  void BuildTrackList(QWidget* frame);
  void BuildZone(QWidget* frame, const char* visible, const char* active);
  void BuildTheme(QWidget* frame);
  void BuildThemeKeys(QWidget* frame);
  void BuildKeys(QWidget* frame);
  void BuildPositionRow(QWidget* frame, int y, const QString& prefix);
  // A labelled pair of option buttons, in a container of its own, at y in `frame`.
  // Returns its label (nullptr without one).
  QLabel* AddPair(QWidget* frame, int y, int labelRight, const QString& label, const char* name,
                  const QString& yes = QStringLiteral("Yes"), const QString& no = QStringLiteral("No"));

  void ShowSettings(const ConfigSettings& s);
  void ReadControls(ConfigSettings* s) const;
  void FillThemeList(const QString& theme);
  void ShowStartPath(const QString& path);
  void ShowPreview(const QString& themeFolder);
  void ShowCellEditors(int count, double sx, double sy);
  // The folder of the theme chosen in Combo_Theme; "" when none is.
  QString ThemeFolder() const;
  QString ConfigIni() const;
  void WriteFailed(const QString& file);

  JukeboxState& state_;
  VideoWindowHost* videoWindow_;
  ConfigSettings settings_;
  bool countsCoins_ = false;
  int coinKey_ = -1;
  ThemeCells cells_;
  int editedCells_ = 0;
  QString themesFolder_;
  QString startPath_;
  std::map<QString, QButtonGroup*> pairs_;
};

// The settings window as the jukebox opens it: a new window for every opening, modal over
// the jukebox.
class FormConfigWindow final : public SettingsWindow {
 public:
  void ShowFormConfig(Form_Main& owner) override;
};

// Opens a new settings window modally; true when it was closed by OK.
bool ShowSettingsWindow(JukeboxState& state, VideoWindowHost* videoWindow, QWidget* parent);

}  // namespace melodeck
