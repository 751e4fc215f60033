#include "control/led_controller.h"

#include "control/form_main.h"

namespace melodeck {

void OpenLedController(Form_Main&) {}
void CloseLedController(Form_Main&) {}
void tmrSpectrum_Timer(Form_Main&) {}

}  // namespace melodeck
