#include "control/playback.h"

#include "control/form_main.h"

namespace melodeck {

bool BassPlayFile(Form_Main&, const QString&) { return false; }
void BassStopFile(Form_Main&) {}

}  // namespace melodeck
