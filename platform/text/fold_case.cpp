#include "platform/text/fold_case.h"

namespace melodeck {

QString FoldCase(const QString& s) {
  // A name that is folded already (lower-case ASCII) is handed back shared, without a copy.
  const char16_t* in = reinterpret_cast<const char16_t*>(s.constData());
  qsizetype i = 0;
  while (i < s.size() && in[i] < 0x80 && !(in[i] >= u'A' && in[i] <= u'Z')) ++i;
  if (i == s.size()) return s;
  QString out = s;
  char16_t* p = reinterpret_cast<char16_t*>(out.data());
  for (; i < out.size(); ++i) {
    if (p[i] >= 0x80) return s.toCaseFolded();
    if (p[i] >= u'A' && p[i] <= u'Z') p[i] = char16_t(p[i] + 32);
  }
  return out;
}

}  // namespace melodeck
