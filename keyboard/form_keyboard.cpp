#include "keyboard/form_keyboard.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "control/form_main.h"
#include "control/procedures.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/text/cp1252.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/screen.h"
#include "render/draw_text.h"
#include "render/placement.h"
#include "theme/theme_ini.h"

namespace melodeck {

namespace {

const QString kQuitLine = QStringLiteral(" : Quitter fenetre clavier");

// The next line after L, stepping by `step` and wrapping at both ends, that has keys; L
// itself when no other has. 0 when no line has keys.
int NextLineWithKeys(const KeyboardLayout& g, int L, int step) {
  for (int i = 0; i < g.KeyNbLines; ++i) {
    L += step;
    if (L < 1)
      L = g.KeyNbLines;
    else if (L > g.KeyNbLines)
      L = 1;
    if (g.KeyNbCols[size_t(L)] > 0) return L;
  }
  return 0;
}

// What a plain key shows: its character, or a word for the keys that type none.
QString KeyLabel(int code) {
  if (code == kKeyBackspace) return QStringLiteral("DEL");
  if (code == 32) return QStringLiteral("SPACE");
  if (code == kKeyConfirm || code < 1 || code > 255) return {};
  return QString(Cp1252Char(static_cast<unsigned char>(code)));
}

// The pictures of a theme without keyboard.png: the grid's keys as plain boxes with their
// characters, on a dark panel that holds every key and the text box; the highlighted
// picture has the keys filled.
void PaintPlainKeyboard(const KeyboardLayout& g, cAlphaImage* normal, cAlphaImage* hilight) {
  constexpr int kMargin = 33;
  const QRectF frame = QRectF(g.Texte.Box.X, g.Texte.Box.Y, g.Texte.Box.W, g.Texte.Box.H).adjusted(-12, 0, 12, 0);
  int right = int(frame.right()), bottom = int(frame.bottom());
  for (int L = 1; L <= g.KeyNbLines; ++L)
    for (int C = 1; C <= g.KeyNbCols[size_t(L)]; ++C) {
      const KeyboardKey& k = g.Key(L, C);
      right = std::max(right, k.KeyX + k.KeyW);
      bottom = std::max(bottom, k.KeyY + k.KeyH);
    }
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(20);
  QFont words = font;
  words.setPixelSize(14);
  for (int pass = 0; pass < 2; ++pass) {
    cAlphaImage& image = pass == 0 ? *normal : *hilight;
    if (!image.InitializeDIB(right + kMargin, bottom + kMargin)) return;
    ViewPainter view(image.Pixels());
    if (!view.active()) return;
    QPainter& p = view.painter();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, image.Width(), image.Height(), QColor(24, 28, 38));
    p.setPen(QColor(120, 100, 50));
    p.setBrush(QColor(10, 12, 18));
    p.drawRoundedRect(frame, 6, 6);
    for (int L = 1; L <= g.KeyNbLines; ++L)
      for (int C = 1; C <= g.KeyNbCols[size_t(L)]; ++C) {
        const KeyboardKey& k = g.Key(L, C);
        const QRectF box = QRectF(k.KeyX, k.KeyY, k.KeyW, k.KeyH).adjusted(3, 3, -3, -3);
        p.setPen(QColor(80, 90, 110));
        p.setBrush(pass == 0 ? QColor(40, 46, 62) : QColor(250, 170, 40));
        p.drawRoundedRect(box, 6, 6);
        p.setPen(pass == 0 ? QColor(240, 242, 248) : QColor(20, 20, 20));
        const QString label = KeyLabel(k.KeyKey);
        p.setFont(label.size() > 1 ? words : font);
        p.drawText(box, Qt::AlignCenter, label);
      }
  }
}

}  // namespace

Form_KeyBoard::Form_KeyBoard(JukeboxState& state, QSize screen, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Picture_Keyboard(this), state_(state), screen_(screen) {
  setObjectName(QStringLiteral("Form_KeyBoard"));
  setWindowTitle(QStringLiteral("KeyBoard"));
  setModal(true);
  Picture_Keyboard.setObjectName(QStringLiteral("Picture_Keyboard"));
  Picture_Keyboard.installEventFilter(this);
}

void Form_KeyBoard::Form_Load() {
  LogLine(QStringLiteral(" : Fenetre Clavier"));
  const QString folder =
      JoinPath(JoinPath(state_.ProgramFolder, QStringLiteral("themes")), state_.config.Theme);
  KeyboardImage.LoadPicture_File(ResolveNoCase(folder, QStringLiteral("keyboard.png")));
  KeyboardHilightImage.LoadPicture_File(ResolveNoCase(folder, QStringLiteral("keyboard_hilight.png")));

  if (KeyboardImage.Width() > 0 && KeyboardImage.Height() > 0) {
    layout = ReadKeyboardLayout(ThemeIniPath(folder));
    // The keyboard is never drawn wider than the jukebox, nor wider than its picture.
    const int width = state_.JukeboxWidth > 0 ? std::min(state_.JukeboxWidth, KeyboardImage.Width())
                                              : KeyboardImage.Width();
    KeyboardScale = double(width) / KeyboardImage.Width();
  } else {
    // No picture to scale by: the default grid, drawn plainly at the theme's own pixels, so
    // that a playlist can still be named.
    LogLine(QStringLiteral(" : Fenetre Clavier : keyboard.png absent ou illisible, clavier simple"));
    layout = PlainKeyboardLayout();
    PaintPlainKeyboard(layout, &KeyboardImage, &KeyboardHilightImage);
    KeyboardScale = 1;
  }

  setGeometry(0, 0, screen_.width(), screen_.height());
  const int w = ToPixel(KeyboardImage.Width() * KeyboardScale);
  const int h = ToPixel(KeyboardImage.Height() * KeyboardScale);
  // Centred in single precision, as the window's own sizes are.
  const float left = float(screen_.width()) / 2 - float(w) / 2;
  const float top = float(screen_.height()) / 2 - float(h) / 2;
  Picture_Keyboard.Move(ToPixel(left), ToPixel(top), w, h);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  // The main window's handler that opened the keyboard holds InputBusy; the keyboard's own
  // handler shares it, and the main window's timer ticks meanwhile.
  state_.InputBusy = 0;
  SetApplicationPointer(AppPointer::Arrow);
  if (state_.config.TactileMode == QLatin1String("true"))
    KeyCol = KeyLine = -1;
  else
    KeyCol = KeyLine = 1;
  RedrawKeyBoard();
}

PixelRect Form_KeyBoard::DrawnKey(int L, int C) const {
  const KeyboardKey& k = layout.Key(L, C);
  const double s = KeyboardScale;
  return {ToPixel(k.KeyX * s), ToPixel(k.KeyY * s), ToPixel(k.KeyW * s), ToPixel(k.KeyH * s)};
}

void Form_KeyBoard::RedrawKeyBoard() {
  PictureBox& p = Picture_Keyboard;
  const double s = KeyboardScale;
  // Cleared first: through the picture's transparent parts the last text, cursor and
  // highlight would stay, and half-transparent pixels would darken at every redraw.
  p.SetBackColor(Qt::black);
  p.Cls();
  const int w = KeyboardImage.Width(), h = KeyboardImage.Height();
  KeyboardImage.Render(p.hDC(), 0, 0, ToPixel(w * s), ToPixel(h * s), 0, 0, w, h, 100, true, true);

  const bool selected = layout.IsKey(KeyLine, KeyCol);
  if (selected) {
    const KeyboardKey& k = layout.Key(KeyLine, KeyCol);
    const PixelRect to = DrawnKey(KeyLine, KeyCol);
    // A size of 0 would stand for the whole highlight picture.
    if (k.KeyW > 0 && k.KeyH > 0 && !to.Empty())
      KeyboardHilightImage.Render(p.hDC(), to.x, to.y, to.w, to.h, k.KeyX, k.KeyY, k.KeyW, k.KeyH, 100, true, true);
  }

  const auto text = [&](const TextBoxStyle& box, const FontStyle& font, const QString& texte, const QString& align) {
    DrawText(p, texte, ToInt16(box.Box.X * s), ToInt16(box.Box.Y * s), ToInt16(box.Box.W * s), ToInt16(box.Box.H * s),
             font.Font, ToInt16(font.FontSize * s), font.FontColor, align, QStringLiteral("center"), false);
  };
  const KeyboardHandOff& io = state_.keyboard;
  const QString left = QStringLiteral("left");
  text(layout.Title, layout.Title.Normal, io.KeyboardTitle.toUpper(), left);
  text(layout.Texte, layout.Texte.Normal, io.KeyboardText.toUpper() + u'_', left);
  const bool onConfirm = selected && layout.Key(KeyLine, KeyCol).KeyKey == kKeyConfirm;
  text(layout.BtnTexte, onConfirm ? layout.BtnTexte.Hilight : layout.BtnTexte.Normal,
       io.KeyboardButtonText.toUpper(), QStringLiteral("center"));
  p.Refresh();
}

bool Form_KeyBoard::PressKey(int k, bool fromKeyboard) {
  QString& text = state_.keyboard.KeyboardText;
  if (k == kKeyBackspace) {
    if (text.size() > 1) text.chop(1);  // a text of one character stays, as it always did
  } else if (k == kKeyConfirm) {
    state_.keyboard.KeyboardResult = 1;
    if (fromKeyboard) LogLines({QStringLiteral(" : Saisie ") + text, kQuitLine});
    Unload(1);
    return true;
  } else if (k >= 1 && k <= 255) {
    // Other codes (0, the inherited default, or beyond one byte) would put garbage in a name.
    text += Cp1252Char(static_cast<unsigned char>(k));
  }
  RedrawKeyBoard();
  return false;
}

void Form_KeyBoard::Move(Direction d) {
  if (!layout.IsKey(KeyLine, KeyCol)) {
    // No selection (touch mode, or after a release): the first key, wherever it is asked to go.
    const int L = NextLineWithKeys(layout, 0, 1);
    if (L > 0) KeyLine = L, KeyCol = 1;
    return;
  }
  const auto cols = [&](int L) { return layout.KeyNbCols[size_t(L)]; };
  switch (d) {
    case Direction::Left:
      if (--KeyCol < 1) {
        KeyLine = NextLineWithKeys(layout, KeyLine, -1);
        KeyCol = cols(KeyLine);
      }
      break;
    case Direction::Right:
      if (++KeyCol > cols(KeyLine)) {
        KeyLine = NextLineWithKeys(layout, KeyLine, 1);
        KeyCol = 1;
      }
      break;
    case Direction::Up:
      KeyLine = NextLineWithKeys(layout, KeyLine, -1);
      KeyCol = std::min(KeyCol, cols(KeyLine));
      break;
    case Direction::Down:
      KeyLine = NextLineWithKeys(layout, KeyLine, 1);
      KeyCol = std::min(KeyCol, cols(KeyLine));
      break;
  }
}

bool Form_KeyBoard::IsCoin(int KeyCode) const {
  const Configuration& c = state_.config;
  const auto is = [KeyCode](const QString& setting) { return KeyCode == KeyCodeOfSetting(setting); };
  // The keys before it in the chain win.
  for (const QString* key :
       {&c.KeyQuitter, &c.KeyValider, &c.KeyRetour, &c.KeyGauche, &c.KeyDroite, &c.KeyHaut, &c.KeyBas})
    if (is(*key)) return false;
  return is(c.KeyInsertCoin) && c.ManageCoin == QLatin1String("true");
}

void Form_KeyBoard::Form_KeyDown(int KeyCode, int Shift) {
  (void)Shift;
  if (unloaded_) return;
  if (state_.InputBusy != 0) {
    // The jukebox's heartbeat runs under the keyboard and lets events through while it holds
    // the guard (a track starting, say): a coin then is kept all the same, as the jukebox's
    // own guard keeps one.
    if (IsCoin(KeyCode)) state_.queue.PendingCoins = SaturatingIncrement(state_.queue.PendingCoins);
    return;
  }
  state_.InputBusy = 1;
  SetApplicationPointer(AppPointer::Hourglass);
  const Configuration& c = state_.config;
  const auto is = [KeyCode](const QString& setting) { return KeyCode == KeyCodeOfSetting(setting); };
  if (is(c.KeyQuitter)) {
    Cancel();
  } else if (is(c.KeyValider)) {
    // Without a selection no key is pressed.
    if (layout.IsKey(KeyLine, KeyCol)) PressKey(layout.Key(KeyLine, KeyCol).KeyKey, true);
  } else if (is(c.KeyRetour)) {
    // Nothing, not even a redraw.
  } else if (is(c.KeyGauche)) {
    Move(Direction::Left);
    RedrawKeyBoard();
  } else if (is(c.KeyDroite)) {
    Move(Direction::Right);
    RedrawKeyBoard();
  } else if (is(c.KeyHaut)) {
    Move(Direction::Up);
    RedrawKeyBoard();
  } else if (is(c.KeyBas)) {
    Move(Direction::Down);
    RedrawKeyBoard();
  } else if (IsCoin(KeyCode)) {
    // A coin dropped while a name is typed is the jukebox's: it credits it once the
    // keyboard has closed, as it does for a coin during any of its own actions.
    state_.queue.PendingCoins = SaturatingIncrement(state_.queue.PendingCoins);
  } else if (KeyCode == vk::Escape) {
    Cancel();  // the dialog's own cancel key, when no setting takes it
  }
  state_.InputBusy = 0;
  SetApplicationPointer(AppPointer::Arrow);
}

void Form_KeyBoard::Picture_Keyboard_MouseDown(float X, float Y) {
  if (unloaded_) return;
  for (int L = 1; L <= layout.KeyNbLines; ++L)
    for (int C = 1; C <= layout.KeyNbCols[size_t(L)]; ++C) {
      // Strict on all four sides: a press on the edge is beside the key.
      if (DrawnKey(L, C).Contains(X, Y)) {
        KeyLine = L;
        KeyCol = C;
        if (PressKey(layout.Key(L, C).KeyKey, false)) return;
      }
    }
}

void Form_KeyBoard::Picture_Keyboard_MouseUp() {
  if (unloaded_) return;
  KeyLine = KeyCol = -1;
  RedrawKeyBoard();
}

void Form_KeyBoard::Form_MouseDown() {
  if (!unloaded_) Cancel();
}

void Form_KeyBoard::Cancel() {
  state_.keyboard.KeyboardResult = 0;
  LogLine(kQuitLine);
  Unload(0);
}

void Form_KeyBoard::Unload(int result) {
  unloaded_ = true;
  done(result);
}

void Form_KeyBoard::reject() {
  if (!unloaded_) Cancel();
}

void Form_KeyBoard::keyPressEvent(QKeyEvent* event) {
  const int code = VirtualKeyCode(*event);
  if (code == 0) return;
  const Qt::KeyboardModifiers m = event->modifiers();
  Form_KeyDown(code, (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

void Form_KeyBoard::mousePressEvent(QMouseEvent*) { Form_MouseDown(); }

void Form_KeyBoard::closeEvent(QCloseEvent* event) {
  if (!unloaded_) Cancel();
  event->accept();
}

bool Form_KeyBoard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &Picture_Keyboard) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {  // the second press of a quick double tap types again
      const QPointF at = static_cast<QMouseEvent*>(event)->position();
      Picture_Keyboard_MouseDown(float(at.x()), float(at.y()));
      return true;
    }
    case QEvent::MouseButtonRelease:
      Picture_Keyboard_MouseUp();
      return true;
    default:
      return QDialog::eventFilter(watched, event);
  }
}

FormKeyBoardWindow::FormKeyBoardWindow(std::function<QSize()> primaryScreen)
    : primaryScreen_(std::move(primaryScreen)) {}

void FormKeyBoardWindow::ShowFormKeyBoard(Form_Main& owner) {
  JukeboxState& s = owner.state;
  // A cancel must never find the 1 of an earlier confirm.
  s.keyboard.KeyboardResult = 0;
  Form_KeyBoard form(s, primaryScreen_ ? primaryScreen_() : ScreenSizePixels(), &owner);
  form.Form_Load();
  form.exec();
  // The keys go back to the jukebox: without a window manager (a cabinet) nothing else
  // activates it again, and its key handler would hear nothing more.
  owner.activateWindow();
}

}  // namespace melodeck
