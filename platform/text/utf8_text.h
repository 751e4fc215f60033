#pragma once

#include <QByteArrayView>
#include <QString>

namespace melodeck {

// UTF-8 bytes as the text they hold: an invalid sequence becomes U+FFFD (and sets *invalid),
// and a U+FEFF at the start is kept as a character. QString::fromUtf8 drops that U+FEFF, so
// a name or a line that begins with one would change between a write and the next read; a
// byte-order mark at the start of a file is the reader's to drop.
QString Utf8Text(QByteArrayView bytes, bool* invalid = nullptr);

}  // namespace melodeck
