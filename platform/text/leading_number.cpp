#include "platform/text/leading_number.h"

namespace melodeck {

double LeadingNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  const qsizetype start = i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  bool digits = false;
  while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i, digits = true;
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i, digits = true;
  }
  if (!digits) return 0.0;
  bool ok = false;
  const double v = text.mid(start, i - start).toDouble(&ok);
  return ok ? v : 0.0;
}

}  // namespace melodeck
