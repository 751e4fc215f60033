#include "settings/key_names.h"

#include <QStringList>

#include <array>
#include <utility>

#include "control/procedures.h"
#include "platform/text/cp1252.h"

namespace melodeck {

namespace {

// The named keys besides the two computed ranges (keypad digits, F1..F16).
constexpr std::array<std::pair<int, const char*>, 49> kNamed = {{
    {1, "LEFT MOUSE"}, {2, "RIGHT MOUSE"},   {3, "CANCEL"},       {4, "MIDDLE MOUSE"}, {8, "BACKSPACE"},
    {9, "TAB"},        {12, "CLEAR"},        {13, "ENTER"},       {16, "SHIFT"},       {17, "CONTROL"},
    {18, "ALT"},       {19, "PAUSE"},        {20, "CAPSLOCK"},    {27, "ESCAPE"},      {32, "SPACE"},
    {33, "[AP]"},      {34, "PAGE DOWN"},    {35, "END"},         {36, "HOME"},        {37, "LEFT ARROW"},
    {38, "UP ARROW"},  {39, "RIGHT ARROW"},  {40, "DOWN ARROW"},  {41, "SELECT"},      {42, "PRINT SCREEN"},
    {43, "EXECUTE"},   {44, "SNAPSHOT"},     {45, "INSERT"},      {46, "DELETE"},      {47, "HELP"},
    {106, "* (KP)"},   {107, "+ (KEYPAD)"},  {109, "- (KEYPAD)"}, {110, ". (KEYPAD)"}, {111, "/ (KEYPAD)"},
    {144, "NUMLOCK"},  {145, "SCROLL LOCK"}, {186, "SEMICOLON"},  {187, "="},          {188, "COMMA"},
    {189, "-"},        {190, "DOT (.)"},     {191, "/"},          {192, "`"},          {219, "["},
    {220, "\\"},       {221, "]"},           {222, "'"},          {223, "ANY"},
}};

// The table's orphan name: no key has the code 0 (the key codes start at 1), so it shows
// only for a setting of 0, as it always did.
constexpr int kOrphanCode = 0;

}  // namespace

QString GetVirtKeyName(int code) {
  if (code < 0) return QString();
  if (code == kOrphanCode) return QStringLiteral("ENTER (KEYPAD)");
  if (code >= 96 && code <= 105) return QString::number(code - 96) + QStringLiteral(" (KP)");
  if (code >= 112 && code <= 127) return u'F' + QString::number(code - 111);
  for (const auto& [c, name] : kNamed)
    if (c == code) return QString::fromLatin1(name);
  // A control or a blank character would show nothing (a line feed would even break the line).
  if (code <= 255) {
    const QChar ch = Cp1252Char(static_cast<unsigned char>(code));
    if (ch.isPrint() && !ch.isSpace()) return QString(ch);
  }
  return u'#' + QString::number(code);
}

QString KeyNameOfSetting(const QString& setting) { return GetVirtKeyName(KeyCodeOfSetting(setting)); }

QString KeyListCaption(const QString& keys) {
  if (keys.isEmpty()) return QString();
  QStringList names;
  for (const QString& piece : keys.split(u'|')) names << KeyNameOfSetting(piece);
  return names.join(QStringLiteral(" + "));
}

}  // namespace melodeck
