#include "game/missions/number_format.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace game {

namespace {

// Past this every float is a whole number, so the exact value needs no rounding.
constexpr double kAllWhole = 16777216.0;  // 2^24

std::string printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string nonFinite(float value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string formatWhole(float value) {
  if (!std::isfinite(value)) return nonFinite(value);
  // std::round on the exact (double) value is halves-away-from-zero, with no tie invented
  // by an earlier rounding.
  const double rounded = std::round(static_cast<double>(value));
  if (rounded == 0) return "0";
  return printed("%.0f", rounded);
}

int32_t roundHalfEven(float value) {
  if (std::isnan(value)) return 0;
  const double exact = static_cast<double>(value);
  double rounded = std::round(exact);
  // A tie went away from zero; the even neighbour is the other one when that is odd.
  if (std::fabs(exact - std::trunc(exact)) == 0.5 && std::fmod(rounded, 2.0) != 0) rounded -= std::copysign(1.0, exact);
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

std::string formatTwoDecimals(float value) {
  if (!std::isfinite(value)) return nonFinite(value);
  const double exact = static_cast<double>(value);
  if (std::fabs(exact) >= kAllWhole) return printed("%.2f", exact);
  // A float has 24 significant bits and 100 needs 7, so this product is exact in a double:
  // the rounding below sees the true value, and a tie only where the float holds one.
  const double hundredths = std::round(exact * 100.0);
  if (hundredths == 0) return "0.00";
  const auto whole = static_cast<long long>(std::fabs(hundredths));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", hundredths < 0 ? "-" : "", whole / 100, whole % 100);
  return buffer;
}

}  // namespace game
