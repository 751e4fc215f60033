#pragma once

#include <QString>

namespace melodeck {

// A copy of s with the 53 accented Latin letters of the accent table replaced by their plain
// letters (exact, case-sensitive). The text is put in composed form (NFC) first, so that a
// title taken from a decomposed file name ("e" + combining accent) is recognised.
QString RemoveAccents(const QString& s);

}  // namespace melodeck
