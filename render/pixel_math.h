#pragma once

#include <cmath>

namespace melodeck {

// A drawing value made whole: the nearest integer, an exact half going to the even one
// (35.5 -> 36, 34.5 -> 34), as every position, size and font size of the screen is rounded.
inline int NearestEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace melodeck
