#pragma once

#include <QDialog>
#include <QSize>

#include <functional>

#include "control/keyboard_window.h"
#include "imaging/alpha_image.h"
#include "keyboard/keyboard_layout.h"
#include "model/state.h"
#include "platform/surface/picture_box.h"
#include "render/placement.h"

namespace melodeck {

// The on-screen keyboard on which a playlist to be saved is named: a borderless modal window
// over the whole primary screen, on black, with the theme's keyboard picture centred, the
// selected key highlighted, the title, the typed text with its "_" cursor and the confirm
// key's caption. It edits state.keyboard.KeyboardText in place and closes with
// KeyboardResult 1 (a key of code 13 pressed) or 0 (the Quit key, Escape when no setting
// takes it, a press beside the picture, the window closed).
//
// The handlers are public so that tests can drive the window without its event loop; the
// Qt events reach them the same way.
class Form_KeyBoard : public QDialog {
  Q_OBJECT

 public:
  // `state` is the jukebox's: the hand-off, InputBusy, JukeboxWidth, the theme, TactileMode
  // and the configured keys. `screen` is the primary screen's size in pixels.
  Form_KeyBoard(JukeboxState& state, QSize screen, QWidget* parent = nullptr);

  // Loads the pictures and [keyboard], places the window and the picture, clears InputBusy,
  // chooses the first selection and draws. Run once, before the window is shown.
  void Form_Load();
  // Draws the whole keyboard into Picture_Keyboard and shows it.
  void RedrawKeyBoard();

  // A key press (a Windows virtual-key code): the configured Quitter, Valider, Retour,
  // Gauche, Droite, Haut and Bas keys, in that order, then the coin key (kept in PendingCoins
  // for the jukebox); guarded by InputBusy, which keeps only the coin.
  void Form_KeyDown(int KeyCode, int Shift);
  // A press at (X, Y), pixels of Picture_Keyboard: every key whose drawn rectangle holds the
  // point strictly is selected and pressed, until one closes the window.
  void Picture_Keyboard_MouseDown(float X, float Y);
  // The release: no key is selected any more.
  void Picture_Keyboard_MouseUp();
  // A press beside the picture: cancels.
  void Form_MouseDown();

  // True once the window has closed (it then acts on nothing more).
  bool Unloaded() const { return unloaded_; }

  ScreenPictureBox Picture_Keyboard;
  cAlphaImage KeyboardImage;        // keyboard.png
  cAlphaImage KeyboardHilightImage;  // keyboard_hilight.png: every key in its highlighted look
  double KeyboardScale = 1;         // drawn width / picture width, at most 1
  int KeyCol = -1, KeyLine = -1;    // the selection, counted from 1; -1 = none
  KeyboardLayout layout;

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Direction { Left, Right, Up, Down };

  // Presses a key of code k: backspace, confirm, or one character typed. Returns true when
  // the window closed.
  bool PressKey(int k, bool fromKeyboard);
  // The coin key, with coin handling on, that no key before it in the chain takes.
  bool IsCoin(int KeyCode) const;
  void Move(Direction d);
  void Cancel();
  void Unload(int result);
  // Key (L, C) as drawn: its rectangle times the scale, each value rounded.
  PixelRect DrawnKey(int L, int C) const;

  JukeboxState& state_;
  QSize screen_;
  bool unloaded_ = false;
};

// The keyboard as the jukebox opens it: a new window for every opening, shown modally.
class FormKeyBoardWindow final : public OnScreenKeyboard {
 public:
  // primaryScreen: the primary screen's size in pixels, asked at every opening.
  explicit FormKeyBoardWindow(std::function<QSize()> primaryScreen = {});

  // KeyboardResult is 0 until a confirm sets it, whatever an earlier opening left.
  void ShowFormKeyBoard(Form_Main& owner) override;

 private:
  std::function<QSize()> primaryScreen_;
};

}  // namespace melodeck
