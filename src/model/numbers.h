#pragma once
// Number rules of the layout: rounding halves to even, integer division truncating
// towards zero, and divisors that must never be zero.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace numbers {

// Nearest integer, halves to the even neighbour (the FPU's default rounding).
// Values beyond the int range give its nearest end.
inline int NearestF(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

// Nearest integer of an extended-precision value, halves to the even neighbour;
// values beyond the int range give its nearest end.
inline int NearestL(long double v) {
  if (!std::isfinite(v)) return 0;
  const long double r = std::nearbyintl(v);
  if (r >= 2147483647.0L) return 2147483647;
  if (r <= -2147483648.0L) return -2147483647 - 1;
  return static_cast<int>(r);
}

// A divisor that became zero counts as 1, so no layout ever divides by zero.
inline int Divisor(int d) {
  return d == 0 ? 1 : d;
}

// A floating divisor that became zero counts as 1.
inline double NonZero(double d) {
  return d == 0 ? 1.0 : d;
}

// Single-precision quotient whose zero divisor counts as 1.
inline float SafeDiv(float a, float b) {
  return a / (b == 0.0f ? 1.0f : b);
}

// How far a turned rolodex card or book page reaches from its spine: its size plus 3 px per
// place away from the selection s, at most 30, on the side entry i belongs to.
inline float TurnReach(int i, int s, int size) {
  return i < s ? -static_cast<float>(std::min(3 * (s - i), 30) + size)
               : static_cast<float>(std::min(3 * (i - s), 30) + size);
}

}  // namespace numbers
