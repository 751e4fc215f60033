#include "control/load_theme.h"

#include "control/folder_list.h"
#include "control/form_main.h"
#include "platform/fs/fs.h"
#include "render/composition.h"
#include "render/painters.h"
#include "theme/theme_ini.h"

namespace melodeck {

void LoadTheme(Form_Main& f) {
  JukeboxState& s = f.state;
  const QString folder = JoinPath(JoinPath(s.ProgramFolder, QStringLiteral("themes")), s.config.Theme);
  ReadThemeIni(folder, s.config.Orientation, &s.theme);
  LoadThemePositionPistes(folder, &s.theme);
  s.preview.PreviewIndex = -1;
  CreateList(s, s.ProgramFolder);
  DrawZoneList(s, f.screen);
  RedrawJukebox(s, f.screen);
}

}  // namespace melodeck
