/*
 * Decodes in one stateless pass, so a sequence cut short at the end counts as an error.
 */
#include "platform/text/utf8_text.h"

#include <QStringDecoder>

namespace melodeck {

QString Utf8Text(QByteArrayView bytes, bool* invalid) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8(bytes);
  if (invalid) *invalid = utf8.hasError();
  return text;
}

}  // namespace melodeck
