/*
 * Converts between the words of a script and typed values. The parsers for single numbers rest on
 * one strict reader that must use up the whole text, and vectors and colours are split at commas
 * first, then read part by part. Formatting goes through std::to_chars, so neither direction
 * depends on the locale.
 */
#include "app/runner/values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "app/runner/script_error.h"

namespace app {

namespace {
// Cuts at every comma and trims spaces from each part. Empty parts are kept: "1,2," gives "1", "2"
// and "", so a stray comma shows up as a wrong count or as a part that is no number.
std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto first = part.find_first_not_of(' ');
    const auto last = part.find_last_not_of(' ');
    parts.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// Succeeds only when the number fills the text: "12x", "" and " 5" all fail, the last because
// from_chars skips no blanks.
template <class T>
bool readWhole(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') {  // from_chars takes no plus sign
    ++begin;
    // Without this test "+-5" would be read as -5 once the plus is gone.
    if (begin != end && *begin == '-') return false;
  }
  const auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && begin != end;
}
}  // namespace

int32_t parseInt(const std::string& text) {
  // Read in 64 bits so that 3000000000 is reported as too big for 32 bits and not as a malformed
  // number.
  int64_t v = 0;
  if (!readWhole(text, v)) throw ScriptError("'" + text + "' is not a whole number");
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw ScriptError("'" + text + "' does not fit in 32 bits");
  return static_cast<int32_t>(v);
}

double parseNumber(const std::string& text) {
  double v = 0;
  // from_chars accepts "inf" and "nan", hence the separate test for finite values.
  if (!readWhole(text, v) || !std::isfinite(v)) throw ScriptError("'" + text + "' is not a number");
  return v;
}

float parseFloat(const std::string& text) {
  const double v = parseNumber(text);
  // Tested before the cast, since converting a double beyond float's range is undefined: 1e39 is
  // refused here.
  if (std::fabs(v) > std::numeric_limits<float>::max()) throw ScriptError("'" + text + "' is out of range for a number");
  return static_cast<float>(v);
}

double parseNonNegative(const std::string& text) {
  const double v = parseNumber(text);
  if (v < 0) throw ScriptError("'" + text + "' must not be negative");
  return v;
}

bool parseBool(const std::string& text) {
  if (text == "yes" || text == "true") return true;
  if (text == "no" || text == "false") return false;
  throw ScriptError("'" + text + "' is not yes, no, true or false");
}

md::Vec2 parseVec2(const std::string& text) {
  const auto parts = splitCommas(text);
  if (parts.size() != 2) throw ScriptError("'" + text + "' is not a vector x,y");
  return {static_cast<float>(parseNumber(parts[0])), static_cast<float>(parseNumber(parts[1]))};
}

md::Vec3 parseVec3(const std::string& text) {
  const auto parts = splitCommas(text);
  if (parts.size() != 3) throw ScriptError("'" + text + "' is not a vector x,y,z");
  return {parseFloat(parts[0]), parseFloat(parts[1]), parseFloat(parts[2])};
}

md::Color parseColor(const std::string& text) {
  const auto parts = splitCommas(text);
  if (parts.size() != 4) throw ScriptError("'" + text + "' is not a colour r,g,b,a");
  return {parseFloat(parts[0]), parseFloat(parts[1]), parseFloat(parts[2]), parseFloat(parts[3])};
}

std::string formatNumber(float value) {
  char buf[32];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

std::string formatNumber(double value) {
  // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308, so
  // the buffer has room to spare.
  char buf[32];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

std::string formatVec2(const md::Vec2& v) { return formatNumber(v.x) + "," + formatNumber(v.y); }

std::string formatVec3(const md::Vec3& v) {
  return formatNumber(v.x) + "," + formatNumber(v.y) + "," + formatNumber(v.z);
}

std::string formatColor(const md::Color& c) {
  return formatNumber(c.r) + "," + formatNumber(c.g) + "," + formatNumber(c.b) + "," + formatNumber(c.a);
}

}  // namespace app
