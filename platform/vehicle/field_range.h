// Range checks for the vehicle components' scene-file fields, worded as every refusal is:
// "field 'radius' must be 0.1 to 1.5, not 3".
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

namespace md {

/// Empty when lo <= value <= hi; otherwise the reason, naming the field (NaN is refused).
inline std::string inRange(const char* field, float value, float lo, float hi) {
  if (value >= lo && value <= hi) return {};
  std::ostringstream s;
  s << "field '" << field << "' must be " << lo << " to " << hi << ", not " << value;
  return s.str();
}

/// The first non-empty reason, or empty.
inline std::string firstProblem(std::initializer_list<std::string> problems) {
  for (const std::string& p : problems)
    if (!p.empty()) return p;
  return {};
}

}  // namespace md
