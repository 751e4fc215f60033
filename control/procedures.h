#pragma once
// Small procedures the whole jukebox shares. The log itself is platform/log (LogLine,
// LogLines) and the busy wait is platform/toolkit (Wait).

#include <QString>

namespace melodeck {

// A copy of s with the 53 accented Latin letters of the accent table replaced by their plain
// letters (exact, case-sensitive). The text is put in composed form (NFC) first, so that a
// title taken from a decomposed file name ("e" + combining accent) is recognised.
QString RemoveAccents(const QString& s);

// The high 16 bits of v (v >= 0): v / 65536.
inline int HiWord(long long v) { return int((static_cast<unsigned long long>(v) >> 16) & 0xFFFF); }

// The program's version, "major.minor.revision".
QString VersionText();

// The key code a [Key] setting holds (surrounding blanks ignored), or -1 when the setting is
// empty or not a 16-bit number: such a key is unassigned and matches no key press.
int KeyCodeOfSetting(const QString& setting);

}  // namespace melodeck
