#pragma once
// The branches of the key handler Form_KeyDown (control/form_main.h), each callable alone,
// and the coin that both the coin key and the touch coin box insert.

#include <QString>

namespace melodeck {

class Form_Main;
struct Configuration;

// What a key code does: the first test of the chain that matches it. The fixed code 70
// first, then the configured keys in this order; a key that matches none extends the typed
// selection code.
enum class KeyAction {
  Seek,  // 70, fixed
  Preview,
  Stop,
  Play,
  Pause,
  Next,
  Config,
  Quit,
  Confirm,
  Back,
  Left,
  Right,
  Up,
  Down,
  NextZone,
  InsertCoin,
  Typed,
};

// The chain of tests: each [Key] setting is read as a key code at the moment of its test;
// an empty or non-numeric setting, or one outside the 16-bit range, matches nothing.
KeyAction KeyActionOf(const Configuration& config, int KeyCode);

// The fixed key 70: what plays moves to 10 s before its end (audio or video); a target
// before the start is the start, past the end the end. Nothing is redrawn.
void SeekNearEnd(Form_Main& f);

// A playback key ("preview", "stop", "play", "pause", "next"): the main zone's button runs
// in any zone without moving the focus (CurrentButton is given back), then the queue and the
// screen are drawn again.
void PlaybackKey(Form_Main& f, const QString& word);

// The settings key: the settings window, then everything it may have changed read again;
// the folder shown, the queue and playback stay. False when the program has ended.
bool ConfigKey(Form_Main& f);

// A cell of the double page chosen by its typed code or by a touch (side 1 left, 2 right; row
// 1..N): the cursor goes there, the cell flashes in its cursor look and is confirmed as the
// confirm key does in the zone list, whatever zone has the focus. A cell that shows no entry
// chooses nothing: false, nothing changed.
bool ChooseCell(Form_Main& f, int side, int row);

// One coin (coin handling on): a credit more, at most 32767 (a coin past that is logged);
// "selecttrack" with the coin sound when the queue is empty, else "nowplaying" without it;
// the blink phase is kept; the screen is drawn again.
void InsertCoin(Form_Main& f);

// A coin that came while a handler held InputBusy: counted, so that CreditPendingCoins
// credits it once the handler has ended.
void CountCoinWhileBusy(Form_Main& f);
// The coins counted while busy, each inserted as by the coin key; nothing while a handler
// still holds InputBusy. Every handler calls it as it ends.
void CreditPendingCoins(Form_Main& f);

}  // namespace melodeck
