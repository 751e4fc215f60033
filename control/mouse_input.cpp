#include "control/mouse_input.h"

#include "control/form_main.h"

namespace melodeck {

void Picture_Main_MouseDown(Form_Main&, int, int, float, float) {}
void Picture_Main_MouseMove(Form_Main&, int, int, float, float) {}
void Picture_Main_MouseUp(Form_Main&, int, int, float, float) {}
void Picture_Main_DblClick(Form_Main&) {}

}  // namespace melodeck
