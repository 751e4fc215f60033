#pragma once

#include <QString>

namespace melodeck {

// The case-folded form of s, for comparing names without regard to letter case. Plain
// ASCII names, the common case in big folders and INI files, take a fast path.
QString FoldCase(const QString& s);

}  // namespace melodeck
