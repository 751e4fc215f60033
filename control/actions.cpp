#include "control/actions.h"

#include "control/form_main.h"

namespace melodeck {

void Valider(Form_Main&, int) {}
void ShowNoCredit(Form_Main&) {}
void ValiderMain(Form_Main&) {}
void ValiderPlaylist(Form_Main&) {}
void Retour(Form_Main&) {}
void ValiderCommand(Form_Main&) {}

}  // namespace melodeck
