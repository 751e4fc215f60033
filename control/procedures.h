#pragma once
// Small procedures the whole jukebox shares. The log itself is platform/log (LogLine,
// LogLines), the busy wait platform/toolkit (Wait), RemoveAccents and LeadingNumber
// platform/text.

#include <QString>

namespace melodeck {

// The high 16 bits of v (v >= 0): v / 65536.
inline int HiWord(long long v) { return int((static_cast<unsigned long long>(v) >> 16) & 0xFFFF); }

// The program's version, "major.minor.revision".
QString VersionText();

// The program's title, the caption of its message boxes.
QString ProgramTitle();

// The key code a [Key] setting holds (surrounding blanks ignored), or -1 when the setting is
// empty or not a 16-bit number: such a key is unassigned and matches no key press.
int KeyCodeOfSetting(const QString& setting);

}  // namespace melodeck
