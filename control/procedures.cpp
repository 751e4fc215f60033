/*
 * Builds the version and title texts and turns key settings into key codes.
 */
#include "control/procedures.h"

namespace melodeck {

QString VersionText() {
  return QStringLiteral("%1.%2.%3").arg(MELODECK_VERSION_MAJOR).arg(MELODECK_VERSION_MINOR).arg(MELODECK_VERSION_PATCH);
}

QString ProgramTitle() { return QStringLiteral("Melodeck"); }

int KeyCodeOfSetting(const QString& setting) {
  bool ok = false;
  const int code = setting.trimmed().toInt(&ok, 10);
  // " 65 " gives 65; "-1", "40000" and "F1" give -1.
  return ok && code >= 0 && code <= 32767 ? code : -1;
}

}  // namespace melodeck
