#pragma once

#include <QString>

#include <optional>

#include "platform/display/display.h"

namespace melodeck {

class Form_Main;

// How a config.ini value is kept once read (the INI layer has already dropped the blanks
// around it): as read, lower-cased, or trimmed and lower-cased.
enum class ConfigReadMode { kRaw, kLower, kTrimLower };

// One value of config.ini in a read mode; "" for a missing file, section or key.
QString ReadConfigValue(const QString& file, const QString& section, const QString& key, ConfigReadMode mode);

// Reads config.ini of the program folder into the settings of the jukebox state, in the
// file's reading order and with each key's read mode; opens the settings window when no
// music folder is configured; sets the full-screen mode; picks the window's pointer.
// Returns false when it has ended the program (still no music folder), or when the program
// had ended already (then it reads nothing): the caller returns at once.
bool LoadConfig(Form_Main& f);

// The mode of a FullscreenSize value ("1024x768 32bits", "800x600 16", "1280x1024"), read
// strictly: width and height above 0, the depth optional (0 = keep the current depth).
std::optional<DisplayMode> ParseFullscreenSize(const QString& value);

}  // namespace melodeck
