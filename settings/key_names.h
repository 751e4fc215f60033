#pragma once

#include <QString>

namespace melodeck {

// The display name of a key code (a Windows virtual-key code, as config.ini and theme.ini
// store them): the name of a named key ("ENTER", "[AP]" for Page Up, "F1", "0 (KP)"), else
// the key's cp1252 character ("A", "1", "["), "#<code>" for a code that has no printable
// character (control codes, the undefined cp1252 bytes, codes above 255), and "" for a code
// below 0 (-1: no key).
QString GetVirtKeyName(int code);
inline QString KeyName(int KeyCode) { return GetVirtKeyName(KeyCode); }

// The name of a key code as a setting holds it: "" when the text is empty or not a 16-bit key
// code the jukebox would match (a key press never matches it either).
QString KeyNameOfSetting(const QString& setting);

// The names of a key list ("13|33|50") joined by " + " ("ENTER + [AP] + 2"); "" for "".
QString KeyListCaption(const QString& keys);

}  // namespace melodeck
