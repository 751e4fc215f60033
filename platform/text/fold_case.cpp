#include "platform/text/fold_case.h"

namespace melodeck {

QString FoldCase(const QString& s) {
  QString out = s;
  char16_t* p = reinterpret_cast<char16_t*>(out.data());
  for (qsizetype i = 0; i < out.size(); ++i) {
    if (p[i] >= 0x80) return s.toCaseFolded();
    if (p[i] >= u'A' && p[i] <= u'Z') p[i] = char16_t(p[i] + 32);
  }
  return out;
}

}  // namespace melodeck
