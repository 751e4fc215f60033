#pragma once

#include <QChar>

namespace melodeck {

// The character of a byte in the Windows ANSI code page 1252, the code page of the original
// jukebox's files and key codes. The five bytes it leaves undefined map to the C1 controls.
QChar Cp1252Char(unsigned char byte);

}  // namespace melodeck
