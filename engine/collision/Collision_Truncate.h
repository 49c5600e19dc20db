#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Collision2D {

// Truncation toward zero; values beyond int32 (or NaN, as 0) are clamped
// first, so a huge or degenerate coordinate never converts out of range.
inline std::int32_t Truncate(float value) {
  constexpr float limit = 2147483520.0f;  // the largest float below 2^31
  if (std::isnan(value)) return 0;
  if (value >= limit) return std::numeric_limits<std::int32_t>::max();
  if (value <= -limit) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace Collision2D
