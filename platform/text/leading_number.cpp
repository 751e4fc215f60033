#include "platform/text/leading_number.h"

namespace melodeck {

std::optional<double> LeadingNumberIfAny(const QString& text) {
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
  // A lone sign or point stops here, since neither loop saw a digit.
  if (!digits) return std::nullopt;
  bool ok = false;
  // The slice never holds an exponent, so "1e3" gives 1.
  const double v = text.mid(start, i - start).toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

double LeadingNumber(const QString& text) { return LeadingNumberIfAny(text).value_or(0.0); }

}  // namespace melodeck
