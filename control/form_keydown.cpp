#include <cmath>

#include "control/form_main.h"
#include "control/procedures.h"
#include "platform/toolkit/pointer.h"

namespace melodeck {

void Form_KeyDown(Form_Main& f, int KeyCode, int Shift) {
  (void)Shift;  // modifiers never change what a key does
  JukeboxState& s = f.state;
  // The cursor goes into the folder stack before the guard, also for a key it then drops.
  s.folders.FolderStackColumn[size_t(s.folders.FolderDepth)] = int(std::nearbyint(s.list.CursorColumn));
  s.folders.FolderStackRow[size_t(s.folders.FolderDepth)] = int(std::nearbyint(s.list.CursorRow));
  if (s.InputBusy != 0) return;
  s.InputBusy = 1;
  SetApplicationPointer(AppPointer::Hourglass);

  if (KeyCode == KeyCodeOfSetting(s.config.KeyQuitter)) {
    s.list.KeySequence.clear();
    f.KeyboardShutdown();
    return;  // the program has ended; the guard stays set
  }

  SetApplicationPointer(AppPointer::Arrow);
  s.InputBusy = 0;
}

}  // namespace melodeck
