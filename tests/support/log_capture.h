#pragma once
// The jukebox log captured in a scratch folder for a test. Header-only.

#include <QStringList>

#include "platform/log/log.h"
#include "support/temp_folder.h"

namespace melodeck::test {

// The messages of the log lines written while it lives (time stamps cut off).
class LogCapture {
 public:
  LogCapture() : writer_(dir_.file("melodeck.log")), installed_(&writer_) {}
  QStringList Messages() const {
    QStringList out;
    for (const QString& line : QString::fromUtf8(dir_.read("melodeck.log")).split("\r\n", Qt::SkipEmptyParts))
      out.append(line.mid(19));
    return out;
  }
  int Count(const QString& text) const {
    int n = 0;
    for (const QString& m : Messages()) n += m.contains(text) ? 1 : 0;
    return n;
  }

 private:
  TempFolder dir_;
  LogWriter writer_;
  ScopedLogWriter installed_;
};

}  // namespace melodeck::test
