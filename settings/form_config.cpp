#include "settings/form_config.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

#include "control/form_main.h"
#include "control/procedures.h"
#include "model/video_window.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"
#include "platform/picture/system_picture.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/screen.h"
#include "render/placement.h"
#include "settings/dialog_layout.h"
#include "settings/form_key_assign.h"
#include "settings/form_select_directory.h"
#include "settings/key_names.h"
#include "theme/theme_ini.h"

namespace melodeck {

namespace {

// Picture_ZoneList is 3990 twips square; its picture box is the inside of its 2-pixel border.
constexpr int kZoneListBox = 3990 / kTwipsPerPixel;
constexpr int kZoneListInner = kZoneListBox - 4;
constexpr qint64 kPreviewMaxBytes = 32 * 1024 * 1024;

QLabel* AddLabel(QWidget* parent, const QRect& r, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(r);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

QGroupBox* AddFrame(QWidget* parent, const char* name, const QString& caption, const QRect& twips) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(QLatin1String(name));
  frame->setGeometry(twips);
  frame->setFont(Bold(StandardFont()));  // the controls inside get the standard font back
  return frame;
}

// A white box with a sunken border, as the labels that show a value sit in.
QFrame* AddWhiteBox(QWidget* parent, const QString& name, const QRect& r) {
  auto* box = new QFrame(parent);
  box->setObjectName(name);
  box->setGeometry(r);
  box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  box->setLineWidth(2);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, Qt::white);
  box->setPalette(pal);
  box->setAutoFillBackground(true);
  return box;
}

QString Indexed(const char* name, int i) { return QLatin1String(name) + u'(' + QString::number(i) + u')'; }

void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, colour);
  w->setPalette(pal);
}

// The control font of the cell editors: "Abadi MT Condensed" 9 points, or a condensed sans.
QFont CellFont() { return FontOf({QStringLiteral("Abadi MT Condensed"), QStringLiteral("DejaVu Sans Condensed")}, 9); }

// The cell font, made smaller when the editor is too low for a line of it, or too narrow for
// `text` (the whole of it): a theme drawn for a large screen puts its cells a few pixels high in the preview,
// and the letters must not be cut off. `margins`: the pixels the editor keeps around its text.
QFont CellFontFor(const QWidget* editor, const QString& text, int margins) {
  QFont font = CellFont();
  constexpr int kSmallest = 7;
  const auto fits = [&] {
    const QFontMetrics m(font);
    return m.height() + margins <= editor->height() && m.horizontalAdvance(text) + margins <= editor->width();
  };
  while (font.pixelSize() > kSmallest && !fits()) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

// A cell's key list: its names, in a font that fits its box as far as it can, and whole in a
// tip, since a long list shows only its beginning.
void ShowKeyList(QLabel* label, const QString& names) {
  label->setText(names);
  label->setToolTip(names);
  label->setFont(CellFontFor(label, names, 0));
}

}  // namespace

KeyComboLabel::KeyComboLabel(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  SetBackground(Qt::white);
}

void KeyComboLabel::SetBackground(const QColor& colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colour);
  setPalette(pal);
}

void KeyComboLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (onClear) onClear();
  event->accept();
}

void KeyComboLabel::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && onClear) {
    onClear();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

// The focused key list stands out, as a focused control does.
void KeyComboLabel::focusInEvent(QFocusEvent* event) {
  SetBackground(QColor(190, 215, 255));
  QLabel::focusInEvent(event);
}

void KeyComboLabel::focusOutEvent(QFocusEvent* event) {
  SetBackground(Qt::white);
  QLabel::focusOutEvent(event);
}

ZoneListPreview::ZoneListPreview(QWidget* parent) : QFrame(parent), surface(this) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  surface.setObjectName(QStringLiteral("Picture_ZoneList_Surface"));
  surface.Move(2, 2, kZoneListInner, kZoneListInner);
  surface.SetBackColor(Qt::white);
  surface.Cls();
}

Form_Config::Form_Config(JukeboxState& state, VideoWindowHost* videoWindow, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), state_(state), videoWindow_(videoWindow) {
  setObjectName(QStringLiteral("Form_Config"));
  setWindowTitle(QStringLiteral("Melodeck Config"));
  // Money is never lost: a coin dropped while the settings are open is seen before the
  // control with the focus takes it as a typed key.
  qApp->installEventFilter(this);
  SetClientSizeTwips(this, 12375, 9345);
  setFont(StandardFont());

  // Created in the order the Tab key goes through them: the left column, the middle one, the
  // right one, then the buttons.
  auto* general = AddFrame(this, "Frame7", QStringLiteral("General Config"), TwipsRect(45, 60, 4545, 3030));
  BuildGeneral(general);
  auto* trackList = AddFrame(this, "Frame1", QStringLiteral("TrackList"), TwipsRect(45, 3120, 4545, 2940));
  BuildTrackList(trackList);
  BuildZone(AddFrame(this, "Frame4", QStringLiteral("Main Zone"), TwipsRect(45, 6075, 4545, 855)), "Option_MainVisible",
            "Option_MainActive");
  BuildZone(AddFrame(this, "Frame5", QStringLiteral("Playlist Zone"), TwipsRect(45, 6945, 4545, 855)),
            "Option_PlaylistVisible", "Option_PlaylistActive");
  BuildZone(AddFrame(this, "Frame6", QStringLiteral("Command Zone"), TwipsRect(45, 7815, 4545, 855)),
            "Option_CommandVisible", "Option_CommandActive");
  BuildTheme(AddFrame(this, "Frame8", QStringLiteral("Theme"), TwipsRect(4620, 60, 4215, 3315)));
  BuildThemeKeys(AddFrame(this, "Frame10", QStringLiteral("Theme keys config"), TwipsRect(4620, 3420, 4230, 5250)));
  BuildKeys(AddFrame(this, "Frame2", QStringLiteral("Keys config"), TwipsRect(8880, 60, 3480, 8595)));

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("Picture_SoftwareIcon"));
  icon->setGeometry(QRect(TwipsRect(60, 8775, 0, 0).topLeft(), QSize(32, 32)));
  const QIcon appIcon = windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DriveCDIcon) : windowIcon();
  icon->setPixmap(appIcon.pixmap(32, 32));

  Command_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Command_Cancel->setObjectName(QStringLiteral("Command_Cancel"));
  Command_Cancel->setGeometry(TwipsRect(9390, 8760, 1440, 510));
  Command_OK = new QPushButton(QStringLiteral("OK"), this);
  Command_OK->setObjectName(QStringLiteral("Command_OK"));
  Command_OK->setGeometry(TwipsRect(10875, 8760, 1440, 510));
  Command_OK->setFont(Bold(font()));
  // Only the frame captions are bold.
  for (QWidget* w : findChildren<QWidget*>())
    if (!qobject_cast<QGroupBox*>(w) && !w->testAttribute(Qt::WA_SetFont)) w->setFont(StandardFont());
  // No default button: Enter in a text box must not save the settings.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  connect(Command_OK, &QPushButton::clicked, this, [this] { Command_OK_Click(); });
  connect(Command_Cancel, &QPushButton::clicked, this, [this] { Command_Cancel_Click(); });
}

bool Form_Config::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int code = VirtualKeyCode(*key);
  if (!countsCoins_ || code == 0 || code != coinKey_) return QDialog::eventFilter(watched, event);
  for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
    if (qobject_cast<Form_KeyAssign*>(w)) break;  // a key being assigned is no coin
    if (w == this) {
      // A key held down is one coin at most: held in the key capture, it goes on repeating
      // here once the capture has taken it.
      if (!key->isAutoRepeat()) state_.queue.PendingCoins = SaturatingIncrement(state_.queue.PendingCoins);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Escape closes the window, but not when it repeats: a key held in the key capture goes on
// repeating here once the capture has closed, and Escape held to assign it must not throw
// the edits away.
void Form_Config::keyPressEvent(QKeyEvent* event) {
  if (event->isAutoRepeat() && event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form_Config::BuildPositionRow(QWidget* frame, int y, const QString& prefix) {
  int x = 4;
  for (const char* key : {"Left", "Top", "Width", "Height"}) {
    const QString caption = QLatin1String(key) + QStringLiteral(" : ");
    const int w = QFontMetrics(StandardFont()).horizontalAdvance(caption) + 1;
    AddLabel(frame, QRect(x, y, w, 19), caption, Qt::AlignRight);
    auto* box = new QLineEdit(frame);
    box->setObjectName(prefix + QLatin1String(key));
    box->setGeometry(x + w, y, 34, 19);
    box->setAlignment(Qt::AlignCenter);
    x += w + 34 + 4;
  }
}

QLabel* Form_Config::AddPair(QWidget* frame, int y, int labelRight, const QString& label, const char* name,
                             const QString& yes, const QString& no) {
  // Its own container, so that the arrow keys move between these two buttons only.
  auto* row = new QWidget(frame);
  row->setGeometry(0, y, frame->width(), 17);
  QLabel* caption = label.isEmpty() ? nullptr : AddLabel(row, QRect(4, 0, labelRight - 8, 17), label, Qt::AlignRight);
  auto* group = new QButtonGroup(this);
  group->setObjectName(QLatin1String(name));
  const int yesWidth = std::max(46, row->fontMetrics().horizontalAdvance(yes) + 26);
  const QString texts[] = {yes, no};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(texts[i], row);
    b->setObjectName(Indexed(name, i));
    b->setGeometry(labelRight + (i == 0 ? 0 : yesWidth), 0, i == 0 ? yesWidth : 70, 17);
    group->addButton(b, i);
  }
  pairs_[QLatin1String(name)] = group;
  return caption;
}

void Form_Config::BuildGeneral(QWidget* frame) {
  Check_Tactile = new QCheckBox(QStringLiteral("Activate Tactile or Mouse Navigation"), frame);
  Check_Tactile->setObjectName(QStringLiteral("Check_Tactile"));
  Check_Tactile->setGeometry(8, 15, 288, 17);

  auto* position = AddFrame(frame, "Frame9", QStringLiteral("JukeBox Position"), TwipsRect(60, 495, 4410, 975));
  BuildPositionRow(position, 17, QStringLiteral("Text_Position"));
  AddPair(position, 42, 104, QStringLiteral("Orientation :"), "Option_Orientation", QStringLiteral("Horizontal"),
          QStringLiteral("Vertical"));

  Label12 = AddLabel(frame, QRect(8, 98, 240, 13), QStringLiteral("Path of Music Collection :"));
  Label12->setObjectName(QStringLiteral("Label12"));
  QFrame* picture1 = AddWhiteBox(frame, QStringLiteral("Picture1"), QRect(8, 112, 236, 19));
  Label_StartPath = AddLabel(picture1, QRect(4, 2, 228, 15), QString());
  Label_StartPath->setObjectName(QStringLiteral("Label_StartPath"));
  Label_StartPath->setTextFormat(Qt::PlainText);
  Command_Select = new QPushButton(QStringLiteral("Select"), frame);
  Command_Select->setObjectName(QStringLiteral("Command_Select"));
  Command_Select->setGeometry(248, 110, 50, 22);
  connect(Command_Select, &QPushButton::clicked, this, [this] { Command_Select_Click(); });

  AddPair(frame, 132, 156, QStringLiteral("Manage Coin Payment :"), "Option_ManageCoin")
      ->setObjectName(QStringLiteral("Label_ManageCoin"));

  auto* video = AddFrame(frame, "Frame11", QStringLiteral("Video Position"), TwipsRect(75, 2235, 4410, 720));
  BuildPositionRow(video, 19, QStringLiteral("Text_VideoPosition"));
}

void Form_Config::BuildTrackList(QWidget* frame) {
  AddLabel(frame, QRect(4, 17, 140, 21), QStringLiteral("Default Order :"), Qt::AlignRight);
  Combo_DefaultOrder = new QComboBox(frame);
  Combo_DefaultOrder->setObjectName(QStringLiteral("Combo_DefaultOrder"));
  Combo_DefaultOrder->setGeometry(148, 17, 130, 21);
  AddPair(frame, 42, 148, QStringLiteral("Play Transition Sound :"), "Option_PlayTransitionSound");

  auto* cover = AddFrame(frame, "Frame3", QStringLiteral("Show Cover"), TwipsRect(60, 930, 4410, 1575));
  // Its own pair sits on the caption line, right of the caption.
  AddPair(cover, 0, 96, QString(), "Option_ShowCover");
  AddPair(cover, 22, 144, QStringLiteral("Show Folder Cover :"), "Option_ShowFolderCover");
  AddPair(cover, 42, 144, QStringLiteral("Show File Cover :"), "Option_ShowFileCover");
  AddPair(cover, 62, 144, QStringLiteral("Show MP3 Tag Cover :"), "Option_ShowMP3TagCover");
  AddPair(cover, 82, 144, QStringLiteral("Show Big Cover :"), "Option_ShowBigCover");

  AddPair(frame, 173, 148, QStringLiteral("Show Track Number :"), "Option_ShowTrackNumber");
}

void Form_Config::BuildZone(QWidget* frame, const char* visible, const char* active) {
  AddPair(frame, 17, 148, QStringLiteral("Visible :"), visible);
  AddPair(frame, 36, 148, QStringLiteral("Active :"), active);
}

void Form_Config::BuildTheme(QWidget* frame) {
  Combo_Theme = new QComboBox(frame);
  Combo_Theme->setObjectName(QStringLiteral("Combo_Theme"));
  Combo_Theme->setGeometry(8, 18, 265, 22);
  connect(Combo_Theme, &QComboBox::currentIndexChanged, this, [this] { Combo_Theme_Change(); });
  QFrame* picture = AddWhiteBox(frame, QStringLiteral("Picture_Theme"), QRect(9, 46, 262, 169));
  Image_Theme = new QLabel(picture);
  Image_Theme->setObjectName(QStringLiteral("Image_Theme"));
  Image_Theme->setGeometry(TwipsRect(30, 30, 3870, 2475));
  Image_Theme->setScaledContents(true);
}

void Form_Config::BuildThemeKeys(QWidget* frame) {
  Picture_ZoneList = new ZoneListPreview(frame);
  Picture_ZoneList->setObjectName(QStringLiteral("Picture_ZoneList"));
  Picture_ZoneList->setGeometry(8, 17, kZoneListBox, kZoneListBox);
  QWidget* surface = &Picture_ZoneList->surface;
  const QFont cellFont = CellFont();
  const char* sides[2][3] = {{"Command_ZoneListGauche", "Text_ZoneListGauche", "Label_ZoneListGauche"},
                             {"Command_ZoneListDroite", "Text_ZoneListDroite", "Label_ZoneListDroite"}};
  // Cell by cell, left page before right page, as Tab goes through them.
  for (int k = 0; k < kCellEditors; ++k)
    for (CellSide side : {CellSide::Gauche, CellSide::Droite}) {
      const size_t s = size_t(side);
      auto* button = new QPushButton(QStringLiteral("?"), surface);
      button->setObjectName(Indexed(sides[s][0], k));
      button->hide();
      connect(button, &QPushButton::clicked, this, [this, side, k] { Command_ZoneList_Click(side, k); });
      auto* text = new QLineEdit(surface);
      text->setObjectName(Indexed(sides[s][1], k));
      text->setAlignment(Qt::AlignCenter);
      text->setFont(cellFont);
      text->setFrame(false);
      // The whole label in a tip: a narrow cover box shows only its beginning.
      connect(text, &QLineEdit::textChanged, text, &QLineEdit::setToolTip);
      text->hide();
      auto* label = new KeyComboLabel(surface);
      label->setObjectName(Indexed(sides[s][2], k));
      label->setAlignment(Qt::AlignCenter);
      label->setFont(cellFont);
      label->onClear = [this, side, k] { Label_ZoneList_DblClick(side, k); };
      label->hide();
      Command_ZoneList[s][size_t(k)] = button;
      Text_ZoneList[s][size_t(k)] = text;
      Label_ZoneList[s][size_t(k)] = label;
    }
  Label_CellNote = AddLabel(surface, QRect(0, kZoneListInner - 30, kZoneListInner, 30), QString(), Qt::AlignCenter);
  Label_CellNote->setObjectName(QStringLiteral("Label_CellNote"));
  Label_CellNote->setWordWrap(true);
  QPalette note = Label_CellNote->palette();
  note.setColor(QPalette::Window, QColor(255, 255, 200));
  note.setColor(QPalette::WindowText, QColor(160, 0, 0));
  Label_CellNote->setPalette(note);
  Label_CellNote->setAutoFillBackground(true);
  Label_CellNote->hide();

  QLabel* label6 = AddLabel(frame, QRect(6, 286, 272, 13),
                            QStringLiteral("Double click on the label key combination to re-initialize"));
  label6->setObjectName(QStringLiteral("Label6"));
  // The help texts in a size smaller, so that they fit under the preview as they always did.
  const QFont help = FontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed")}, 7.5);
  label6->setFont(help);
  QLabel* label7 =
      AddLabel(frame, QRect(6, 301, 272, 44),
               QStringLiteral("To manage the alphabetical shortcuts depending on the page number, enter [AP] in the "
                              "input field (example: \"page 2 as 2\" type = \"[AP] 2\" = \"C2\" displayed)"));
  label7->setObjectName(QStringLiteral("Label7"));
  label7->setFont(help);
  label7->setWordWrap(true);
  label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Form_Config::BuildKeys(QWidget* frame) {
  for (int i = 0; i < kKeyRows; ++i) {
    const int row = KeyRows()[size_t(i)].screenRow;
    // Rows 345 twips apart, and a wider gap (405) between "Quit :" and "Preview Track :".
    const int y = 20 + (row - 1) * 23 + (row > 10 ? 4 : 0);
    QLabel* label = AddLabel(frame, QRect(4, y, 102, 20), QLatin1String(KeyRows()[size_t(i)].caption), Qt::AlignRight);
    label->setObjectName(Indexed("Label_Key", i));
    QFrame* box = AddWhiteBox(frame, Indexed("Picture_KeyValue", i), QRect(110, y, 92, 20));
    QLabel* value = AddLabel(box, QRect(2, 2, 88, 16), QString(), Qt::AlignHCenter);
    value->setObjectName(Indexed("Label_KeyValue", i));
    auto* button = new QPushButton(QStringLiteral("?"), frame);
    button->setObjectName(Indexed("Command_KeyAssign", i));
    button->setGeometry(205, y - 1, 22, 22);
    connect(button, &QPushButton::clicked, this, [this, i] { Command_KeyAssign_Click(i); });
    Label_Key[size_t(i)] = label;
    Label_KeyValue[size_t(i)] = value;
    Command_KeyAssign[size_t(i)] = button;
  }
}

QString Form_Config::ConfigIni() const { return JoinPath(state_.ProgramFolder, QStringLiteral("config.ini")); }

void Form_Config::Form_Load() {
  CentreOnScreen(this);
  if (videoWindow_) videoWindow_->Unload();
  LogLine(QStringLiteral(" : Fenetre de Config"));
  themesFolder_ = JoinPath(state_.ProgramFolder, QStringLiteral("themes"));
  settings_ = ReadConfigSettings(ConfigIni());
  // The coin as the jukebox takes it, from the file as found (the edits change it only once
  // OK has written them and the jukebox has read them).
  countsCoins_ = settings_.ManageCoin == QLatin1String("true");
  for (int i = 0; i < kKeyRows; ++i)
    if (QLatin1String(KeyRows()[size_t(i)].key) == QLatin1String("insertcoin"))
      coinKey_ = KeyCodeOfSetting(settings_.KeyAssignValues[size_t(i)]);
  ShowSettings(settings_);
}

void Form_Config::ShowSettings(const ConfigSettings& s) {
  for (const MainKey& k : MainKeys()) {
    const QString& v = s.*k.value;
    switch (k.shownBy) {
      case ShownBy::kText: findChild<QLineEdit*>(QLatin1String(k.control))->setText(v); break;
      case ShownBy::kCheck: Check_Tactile->setChecked(v == QLatin1String("true")); break;
      case ShownBy::kOrientation:
        pairs_.at(QLatin1String(k.control))->button(v == QLatin1String("vertical") ? 1 : 0)->setChecked(true);
        break;
      case ShownBy::kSwitch:
        pairs_.at(QLatin1String(k.control))->button(v == QLatin1String("true") ? 0 : 1)->setChecked(true);
        break;
      case ShownBy::kStartPath: ShowStartPath(v); break;
      case ShownBy::kTheme: FillThemeList(v); break;
      case ShownBy::kDefaultOrder:
        Combo_DefaultOrder->clear();
        Combo_DefaultOrder->addItems({QStringLiteral("Alpha"), QStringLiteral("Playing Count")});
        Combo_DefaultOrder->setCurrentIndex(v == QLatin1String("alpha") ? 0 : v == QLatin1String("playcount") ? 1 : -1);
        break;
    }
  }
  for (int i = 0; i < kKeyRows; ++i) Label_KeyValue[size_t(i)]->setText(KeyNameOfSetting(s.KeyAssignValues[size_t(i)]));
}

void Form_Config::ReadControls(ConfigSettings* s) const {
  for (const MainKey& k : MainKeys()) {
    QString& v = s->*k.value;
    switch (k.shownBy) {
      case ShownBy::kText: v = findChild<QLineEdit*>(QLatin1String(k.control))->text(); break;
      case ShownBy::kCheck: v = Check_Tactile->isChecked() ? QStringLiteral("true") : QStringLiteral("false"); break;
      case ShownBy::kOrientation: {
        const int id = pairs_.at(QLatin1String(k.control))->checkedId();
        v = id == 0 ? QStringLiteral("horizontal") : id == 1 ? QStringLiteral("vertical") : QString();
        break;
      }
      case ShownBy::kSwitch: {
        const int id = pairs_.at(QLatin1String(k.control))->checkedId();
        // The coin switch keeps its value when neither option is chosen; the others are empty.
        if (id == 0 || id == 1)
          v = id == 0 ? QStringLiteral("true") : QStringLiteral("false");
        else if (k.value != &ConfigSettings::ManageCoin)
          v.clear();
        break;
      }
      case ShownBy::kStartPath: v = startPath_; break;
      case ShownBy::kTheme:
        // With no theme chosen the configured one stays.
        if (Combo_Theme->currentIndex() >= 0) v = Combo_Theme->currentText();
        break;
      case ShownBy::kDefaultOrder: {
        const QString item = Combo_DefaultOrder->currentIndex() >= 0 ? Combo_DefaultOrder->currentText() : QString();
        v = item == QLatin1String("Alpha")           ? QStringLiteral("alpha")
            : item == QLatin1String("Playing Count") ? QStringLiteral("playcount")
                                                     : QString();
        break;
      }
    }
  }
}

void Form_Config::FillThemeList(const QString& theme) {
  {
    const QSignalBlocker blocker(Combo_Theme);
    Combo_Theme->clear();
    // A missing themes folder lists nothing.
    int selected = -1;
    for (const QString& name :
         QDir(themesFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
      Combo_Theme->addItem(name);
      if (name == theme) selected = Combo_Theme->count() - 1;  // the same letter case only
    }
    Combo_Theme->setCurrentIndex(selected);
  }
  Combo_Theme_Change();
}

QString Form_Config::ThemeFolder() const {
  return Combo_Theme->currentIndex() >= 0 ? JoinPath(themesFolder_, Combo_Theme->currentText()) : QString();
}

void Form_Config::ShowStartPath(const QString& path) {
  startPath_ = path;
  Label_StartPath->setText(Label_StartPath->fontMetrics().elidedText(path, Qt::ElideMiddle, Label_StartPath->width()));
  Label_StartPath->setToolTip(path);
  // A folder that is gone counts as none: the jukebox would not start on it. So does one whose
  // path config.ini cannot give back as it is (too long, blanks at an end).
  const bool none = path.isEmpty() || !IsFolder(path) || !IniValueReadsBack(path);
  SetTextColour(Label12, none ? QColor(255, 0, 0) : QColor(0, 0, 0));
  Command_OK->setEnabled(!none);
}

void Form_Config::ShowPreview(const QString& themeFolder) {
  QByteArray bytes;
  const QString file = themeFolder.isEmpty() ? QString() : ResolveNoCase(themeFolder, QStringLiteral("preview.jpg"));
  std::optional<QImage> picture;
  if (!file.isEmpty() && IsNormalFile(file) && ReadWholeFile(file, kPreviewMaxBytes, &bytes))
    picture = LoadSystemPicture(bytes, Image_Theme->size());
  if (picture)
    Image_Theme->setPixmap(QPixmap::fromImage(*picture));
  else
    Image_Theme->clear();
}

void Form_Config::Combo_Theme_Change() {
  const QString theme = ThemeFolder();
  ShowPreview(theme);

  // Emptied first, so that a theme without a zone list never shows the last one's.
  ZoneListImage.DestroyDIB();
  if (!theme.isEmpty()) ZoneListImage.LoadPicture_File(ResolveNoCase(theme, QStringLiteral("zonelist.png")));
  PictureBox& box = Picture_ZoneList->surface;
  box.Cls();  // white: the last preview must not show through the picture's transparent parts
  const int w = ZoneListImage.Width(), h = ZoneListImage.Height();
  if (w > 0 && h > 0)
    ZoneListImage.Render(box.hDC(), 0, 0, kZoneListInner, kZoneListInner, 0, 0, w, h, 100, true, true);
  box.Refresh();

  cells_ = theme.isEmpty() ? ThemeCells{} : ReadThemeCells(ThemeIniPath(theme));
  // Without a picture there is nothing to place the editors over. The picture is stretched
  // over the square box, and so are the editors' places, each axis by its own factor: a zone
  // list that is not square keeps every editor on its cell.
  const bool picture = w > 0 && h > 0;
  ShowCellEditors(picture ? cells_.EditedCells() : 0, picture ? double(kZoneListInner) / w : 0,
                  picture ? double(kZoneListInner) / h : 0);
  if (picture && cells_.NbTracksParColonne > kCellEditors) {
    Label_CellNote->setText(QStringLiteral("This theme has %1 cells a page: only the first %2 can be edited here.")
                                .arg(cells_.NbTracksParColonne)
                                .arg(kCellEditors));
    Label_CellNote->show();
  } else {
    Label_CellNote->hide();
  }
}

void Form_Config::ShowCellEditors(int count, double sx, double sy) {
  editedCells_ = count;
  const auto place = [](double X, double Y, double W, double H) {
    return QRect(ToPixel(X), ToPixel(Y), ToPixel(W), ToPixel(H));
  };
  for (CellSide side : {CellSide::Gauche, CellSide::Droite})
    for (int k = 0; k < kCellEditors; ++k) {
      QPushButton* button = Command_ZoneList[size_t(side)][size_t(k)];
      QLineEdit* text = Text_ZoneList[size_t(side)][size_t(k)];
      KeyComboLabel* label = Label_ZoneList[size_t(side)][size_t(k)];
      if (k >= count) {
        // Hidden and emptied: nothing of another theme stays in them.
        button->hide();
        text->hide();
        text->clear();
        label->hide();
        ShowKeyList(label, QString());
        label->tag.clear();
        continue;
      }
      const CellKeys& c = cells_.cells[size_t(side)][size_t(k)];
      const CellBox& n = c.NumSaisie;
      button->setGeometry(place(n.X * sx - 2, n.Y * sy - 2, n.W * sx + 4, n.H * sy + 4));
      const CellBox& v = c.Cover;
      text->setGeometry(place(v.X * sx - 2, v.Y * sy, v.W * sx + 4, v.H * sy));
      text->setText(c.Libele.isEmpty() ? (side == CellSide::Gauche ? u'A' : u'B') + QString::number(k) : c.Libele);
      // Its height only: a label too long for the box scrolls, as it does while it is typed.
      text->setFont(CellFontFor(text, QString(), 2));
      // A narrow box shows the label's end, where the cells' labels differ ("[AP]1", "[AP]2").
      text->end(false);
      const CellBox& t = c.Titre;
      label->setGeometry(place(t.X * sx, t.Y * sy, t.W * sx, t.H * sy));
      ShowKeyList(label, KeyListCaption(c.Keys));
      label->tag = c.Keys;
      button->show();
      text->show();
      label->show();
    }
}

void Form_Config::Command_ZoneList_Click(CellSide side, int Index) {
  const int code = CaptureKey(QString(), this);
  if (code <= -1) return;
  KeyComboLabel* label = Label_ZoneList[size_t(side)][size_t(Index)];
  if (label->text().isEmpty()) {
    ShowKeyList(label, KeyName(code));
    label->tag = QString::number(code);
  } else {
    ShowKeyList(label, label->text() + QStringLiteral(" + ") + KeyName(code));  // a longer list still fits
    label->tag += u'|' + QString::number(code);
  }
}

void Form_Config::Label_ZoneList_DblClick(CellSide side, int Index) {
  KeyComboLabel* label = Label_ZoneList[size_t(side)][size_t(Index)];
  ShowKeyList(label, QString());
  label->tag.clear();
}

void Form_Config::Command_KeyAssign_Click(int Index) {
  const QString caption = Label_Key[size_t(Index)]->text();
  const int code = CaptureKey(caption.left(std::max(qsizetype(0), caption.size() - 2)), this);
  if (code <= -1) return;
  Label_KeyValue[size_t(Index)]->setText(KeyName(code));
  settings_.KeyAssignValues[size_t(Index)] = QString::number(code);
}

void Form_Config::Command_Select_Click() {
  const QString folder = SelectDirectory(this);
  if (!folder.isEmpty()) ShowStartPath(folder);
}

void Form_Config::WriteFailed(const QString& file) {
  LogLine(QStringLiteral(" : Ecriture impossible des reglages dans ") + file);
  MsgBox({ProgramTitle(),
          QStringLiteral("The settings could not be saved: ") + file +
              QStringLiteral(" cannot be written. It was left as it was."),
          MsgBoxButtons::Ok, MsgBoxIcon::Critical});
}

void Form_Config::Command_OK_Click() {
  LogLine(QStringLiteral(" : Modification config"));
  ConfigSettings s = settings_;
  ReadControls(&s);
  // Each file in one rewrite: a failure leaves it whole, and the window open.
  if (!WriteIniBatch(ConfigIni(), ConfigSettingsWrites(s))) {
    WriteFailed(ConfigIni());
    return;
  }
  const QString theme = ThemeFolder();
  if (!theme.isEmpty() && editedCells_ > 0) {
    ThemeCells edited = cells_;
    for (CellSide side : {CellSide::Gauche, CellSide::Droite})
      for (int k = 0; k < editedCells_; ++k) {
        CellKeys& c = edited.cells[size_t(side)][size_t(k)];
        c.Libele = Text_ZoneList[size_t(side)][size_t(k)]->text();
        c.Keys = Label_ZoneList[size_t(side)][size_t(k)]->tag;
      }
    const QString themeIni = ThemeIniPath(theme);
    if (!WriteIniBatch(themeIni, ThemeCellWrites(edited, editedCells_))) {
      WriteFailed(themeIni);
      return;
    }
  }
  Configuration& c = state_.config;
  c.StartPath = s.StartPath;
  c.Theme = s.Theme;
  c.ManageCoin = s.ManageCoin;
  LogLine(QStringLiteral(" : Quitter fenetre de config"));
  accept();
}

void Form_Config::Command_Cancel_Click() {
  LogLine(QStringLiteral(" : Quitter fenetre de config"));
  reject();
}

bool ShowSettingsWindow(JukeboxState& state, VideoWindowHost* videoWindow, QWidget* parent) {
  Form_Config form(state, videoWindow, parent);
  form.Form_Load();
  return form.exec() == QDialog::Accepted;
}

void FormConfigWindow::ShowFormConfig(Form_Main& owner) {
  ShowSettingsWindow(owner.state, owner.screen.Form_Video, &owner);
}

}  // namespace melodeck
