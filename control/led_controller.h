#pragma once

namespace melodeck {

class Form_Main;

// The serial LED controller, when [RGBLeds] Active is "true": start-up opens its port
// ("115200,n,8,1"); a port that cannot be opened is logged and the controller stays off for
// the run.
void OpenLedController(Form_Main& f);
// At the end: "AT+R-1" sent and the port closed, when the controller is on.
void CloseLedController(Form_Main& f);
// The spectrum timer (99 ms): one colour frame of the playing audio to the controller.
void tmrSpectrum_Timer(Form_Main& f);

}  // namespace melodeck
