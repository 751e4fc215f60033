#pragma once

#include "model/state.h"
#include "theme/command_table.h"

namespace melodeck {

// What the command table takes its current choices from: the current folder's options and
// the general settings in the jukebox state.
CommandSettings CommandSettingsOf(const JukeboxState& state);

}  // namespace melodeck
