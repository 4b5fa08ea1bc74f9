/*
 * Converts floats to short text by trying growing precisions until one reads back equal, and
 * parses them under a strict character filter.
 */
#include "platform/core/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace md {

std::string floatText(float v) {
  char buf[32];
  const bool plain = v == 0 || (std::abs(v) >= 1e-4f && std::abs(v) < 1e9f);
  for (int digits = 1; digits <= 9; ++digits) {
    // 100 gives "1e+02" at one and two digits, refused for its exponent, then "100" at three.
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v && (!plain || !std::strchr(buf, 'e'))) return buf;
  }
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

bool readFloat(const std::string& word, float& out) {
  if (word.empty() || word[0] == '+' || word.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  // "1e99" overflows to infinity and fails here, with out already overwritten.
  return end == word.c_str() + word.size() && std::isfinite(out);
}

}  // namespace md
