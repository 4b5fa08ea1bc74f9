// The number formats of the trip aids, written once: the odometer's whole number, its stored
// value, and the countdown's two decimals. Each works on the exact value of the float, so a
// half is a half only when the float holds exactly that.
#pragma once

#include <cstdint>
#include <string>

namespace game {

/// A whole number, halves rounded away from zero, no grouping: 2.5 -> "3", 0.5 -> "1".
/// A value that rounds to zero prints "0", never "-0".
std::string formatWhole(float value);

/// The nearest whole number, halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, 0.5 -> 0.
/// Values beyond the 32-bit range stop at its ends; NaN gives 0.
int32_t roundHalfEven(float value);

/// Fixed point with two decimals, halves rounded away from zero: 29.98 -> "29.98",
/// 0.125 -> "0.13", -0.0067 -> "-0.01". A value that rounds to zero prints "0.00", never
/// "-0.00"; NaN prints "NaN" and the infinities "Infinity" and "-Infinity".
std::string formatTwoDecimals(float value);

}  // namespace game
