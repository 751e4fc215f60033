#include "control/form_main.h"

namespace melodeck {

void Timer1_Timer(Form_Main& f) {
  InputBusyGuard guard(f.state.InputBusy);
  if (!guard) return;
}

}  // namespace melodeck
