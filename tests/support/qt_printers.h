/*
 * Gives four Qt types a stream operator and a PrintTo that forwards to it, so a value reads the
 * same whether it is streamed or printed by an assertion.
 */
#pragma once
// Lets GoogleTest print Qt values in failure messages. Included into every test.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) {
  return os << '"' << b.toStdString() << '"';
}
inline std::ostream& operator<<(std::ostream& os, const QStringList& l) {
  os << '{';
  // The separator goes before every item but the first: a and b print as {"a", "b"}, an empty list
  // as {}.
  for (qsizetype i = 0; i < l.size(); ++i) os << (i ? ", " : "") << l[i];
  return os << '}';
}
inline std::ostream& operator<<(std::ostream& os, const QRect& r) {
  return os << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
inline void PrintTo(const QString& s, std::ostream* os) { *os << s; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << b; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l; }
inline void PrintTo(const QRect& r, std::ostream* os) { *os << r; }
