#include "settings/form_config.h"

namespace melodeck {

void FormConfigWindow::ShowFormConfig(Form_Main&) {}

}  // namespace melodeck
