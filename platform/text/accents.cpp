/*
 * Composes the text, then swaps characters in place through a 64-slot table built once from two
 * parallel strings.
 */
#include "platform/text/accents.h"

namespace melodeck {

namespace {

// Paired by index with kPlain, so both must keep the same length and order; a letter outside
// U+00C0..U+00FF would index past the table.
const QString kAccented = QStringLiteral(u"ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç");
const QString kPlain = QStringLiteral(u"AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc");

// Plain letter of each of U+00C0..U+00FF, or 0 for the letters that stay.
struct AccentTable {
  char16_t plain[64] = {};
  AccentTable() {
    for (qsizetype i = 0; i < kAccented.size(); ++i) plain[kAccented[i].unicode() - 0xC0] = kPlain[i].unicode();
  }
};

}  // namespace

QString RemoveAccents(const QString& s) {
  static const AccentTable table;
  QString result = s.normalized(QString::NormalizationForm_C);
  for (QChar& c : result) {
    const char16_t u = c.unicode();
    if (u >= 0xC0 && u <= 0xFF && table.plain[u - 0xC0]) c = QChar(table.plain[u - 0xC0]);
  }
  return result;
}

}  // namespace melodeck
