#pragma once

namespace melodeck {

class Form_Main;

// The mouse and touch handlers of Picture_Main: positions in pixels of the jukebox surface;
// Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt.
void Picture_Main_MouseDown(Form_Main& f, int Button, int Shift, float X, float Y);
void Picture_Main_MouseMove(Form_Main& f, int Button, int Shift, float X, float Y);
void Picture_Main_MouseUp(Form_Main& f, int Button, int Shift, float X, float Y);
void Picture_Main_DblClick(Form_Main& f);

}  // namespace melodeck
