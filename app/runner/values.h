// Plain values as scenarios write them: whole numbers, numbers, yes/no, vectors "x,y,z"
// and colours "r,g,b,a". Parsing throws ScriptError naming what was expected.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/math.h"

namespace app {

/// A 32-bit whole number.
int32_t parseInt(const std::string& text);
/// A finite number.
double parseNumber(const std::string& text);
/// A number a float can hold (at most about 3.4e38 in size).
float parseFloat(const std::string& text);
/// A number that is zero or more.
double parseNonNegative(const std::string& text);
/// yes, no, true or false.
bool parseBool(const std::string& text);
/// Two numbers separated by commas: "x,y".
md::Vec2 parseVec2(const std::string& text);
/// Three numbers separated by commas: "x,y,z".
md::Vec3 parseVec3(const std::string& text);
/// Four numbers separated by commas: "r,g,b,a".
md::Color parseColor(const std::string& text);

/// The shortest text that reads back as `value`.
std::string formatNumber(float value);
std::string formatNumber(double value);
/// "x,y".
std::string formatVec2(const md::Vec2& v);
/// "x,y,z".
std::string formatVec3(const md::Vec3& v);
/// "r,g,b,a".
std::string formatColor(const md::Color& c);
/// "yes" or "no".
inline const char* formatBool(bool b) { return b ? "yes" : "no"; }

/// True when `a` and `b` differ by at most `tolerance`.
inline bool near(double a, double b, double tolerance) { return (a > b ? a - b : b - a) <= tolerance; }

/// Tolerance for comparing numbers that are not whole.
inline constexpr double kNumberTolerance = 1e-4;

}  // namespace app
