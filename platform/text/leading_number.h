#pragma once

#include <QString>

#include <optional>

namespace melodeck {

// The number a setting text begins with, read as the settings of the original jukebox were:
// leading blanks skipped, an optional sign, digits with an optional decimal point; reading
// stops at the first other character. "1920px" is 1920, " -12.5x" is -12.5, and a text that
// does not begin with a number ("", "abc") is 0.
double LeadingNumber(const QString& text);

// The same number, or nullopt when the text does not begin with one ("", "abc", "-").
std::optional<double> LeadingNumberIfAny(const QString& text);

}  // namespace melodeck
