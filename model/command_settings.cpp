/*
 * Gathers the command table's current choices into one value: order and three display switches
 * from the current folder, the rest from the configuration.
 */
#include "model/command_settings.h"

namespace melodeck {

CommandSettings CommandSettingsOf(const JukeboxState& state) {
  const Configuration& c = state.config;
  const FolderState& f = state.folders;
  CommandSettings s;
  s.CurrentOrder = f.CurrentOrder;
  s.FolderShowBigTitle = f.FolderShowBigTitle;
  s.FolderShowCover = f.FolderShowCover;
  s.FolderShowTrackNum = f.FolderShowTrackNum;
  s.ManageCoin = c.ManageCoin;
  s.PlayTransitionSound = c.PlayTransitionSound;
  s.DefaultOrder = c.DefaultOrder;
  // These are the general settings, so ShowCover may differ from FolderShowCover above, which
  // holds the current folder's effective switch.
  s.ShowFolderCover = c.ShowFolderCover;
  s.ShowFileCover = c.ShowFileCover;
  s.ShowCover = c.ShowCover;
  s.ShowBigCover = c.ShowBigCover;
  s.ShowMp3CoverTag = c.ShowMp3CoverTag;
  s.ShowTrackNum = c.ShowTrackNum;
  return s;
}

}  // namespace melodeck
