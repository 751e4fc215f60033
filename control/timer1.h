#pragma once
// The steps of the heartbeat Timer1_Timer (declared with Form_Main), each callable alone.

namespace melodeck {

class Form_Main;

// While not Charging: the blink phase, the preview ticks (a full redraw at 20 and 21) and the
// message ticks, then the main zone's information lines.
void TickIdleCounters(Form_Main& f);
// RemainText of what plays (audio: the position read again, and an estimated length read
// again until it is exact), drawn in the main zone when it is shown.
void ShowRemainTime(Form_Main& f);
// The end tests of what plays: 4 s before the end the charging transition or, for the last
// entry, the end of the queue; then the next entry 1 s before the end of audio, at the end of
// a video. A stream that has wrapped since its start has ended.
void EndTests(Form_Main& f);
// "charging": the message, the charge sound (rebuilt from the theme's file), the queue's
// slide and blink.
void ChargingTransition(Form_Main& f);
// The next queued entry that plays; an entry that cannot play is passed over. In coin mode an
// unpaid entry of a saved playlist loaded without a credit takes one, or the queue stops
// there with the no-credit signal.
void NextEntry(Form_Main& f);
// Nothing more to play: playback stops and the now-playing fields, the video view and the
// video window are cleared.
void EndOfQueue(Form_Main& f);

}  // namespace melodeck
