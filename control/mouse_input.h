#pragma once

namespace melodeck {

class Form_Main;
struct JukeboxState;
class JukeboxScreen;

// The mouse and touch handlers of Picture_Main: positions in pixels of the jukebox surface;
// Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt. They act in tactile mode
// only, and not while another handler holds InputBusy (a touch on the coin box is then kept
// and credited when that handler ends); the pointer position is recorded always.
//
// The press runs what lies under the finger, every target on its own: a cell of the zone
// list (confirmed as by the confirm key; an empty cell does nothing), the queue box (a drag
// begins), the coin box, a button of the main or playlist zone, the back and page buttons,
// a row of the command list. A zone's buttons and rows answer only while the zone shows them.
void Picture_Main_MouseDown(Form_Main& f, int Button, int Shift, float X, float Y);
// A move with the left button held scrolls the queue box while a drag goes on.
void Picture_Main_MouseMove(Form_Main& f, int Button, int Shift, float X, float Y);
// The release ends a drag (the scroll is kept; a drag of at most 4 pixels is a tap that
// selects the queue row under the finger) and lets go of the pressed button.
void Picture_Main_MouseUp(Form_Main& f, int Button, int Shift, float X, float Y);
// A double click in the queue box starts the selected entry at once, in place of what plays.
void Picture_Main_DblClick(Form_Main& f);

// The last pointer position (MouseX, MouseY), as every mouse event gives it.
void RecordPointer(JukeboxState& s, float X, float Y);

}  // namespace melodeck
