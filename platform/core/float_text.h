// Floats as text and back, the same on every machine the game is built for: the fewest
// digits that read back as the same float, and plain decimals only when reading. (snprintf
// and strtof: the web build's libc++ has no floating-point to_chars or from_chars.)
#pragma once

#include <string>

namespace md {

/// A float as the fewest digits that read back as it ("640", "0.016666668"); an exponent
/// only outside 0.0001 to 1e9.
std::string floatText(float v);
/// Reads a whole word as a finite decimal float; false when it is not one (no hexadecimal,
/// "inf", "nan", spaces or leading plus sign).
bool readFloat(const std::string& word, float& out);

}  // namespace md
