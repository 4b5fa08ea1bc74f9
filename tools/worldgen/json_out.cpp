/*
 * Lays out JSON by recursion: write() keeps a value on one line if its compact text fits at its
 * indent, wraps lists of scalars or points, and otherwise gives each element or key its own line,
 * two blanks deeper. Rounding is separate: num() does it while the data is being built, and
 * layout() writes numbers as it finds them.
 */
#include "tools/worldgen/json_out.h"

#include <cmath>

namespace worldgen {

namespace {

// Measured on the compact text, before blanks are added and without the key in front, so finished
// lines can run longer.
constexpr std::size_t kLineWidth = 110;

bool scalar(const json& j) { return !j.is_object() && !j.is_array(); }

// A list of scalars or of short lists of scalars (points, triangles) flows over lines.
bool flowing(const json& j) {
  if (!j.is_array() || j.empty()) return false;
  for (const json& e : j) {
    if (scalar(e)) continue;
    if (!e.is_array()) return false;
    // One level of nesting at most: [[1, 2], [3, 4]] flows, while a list holding objects or deeper
    // lists does not.
    for (const json& x : e)
      if (!scalar(x)) return false;
  }
  return true;
}

void write(const json& j, std::size_t indent, std::string& out) {
  const std::string flat = j.dump(-1, ' ', false);
  std::string pad(indent, ' ');
  if (scalar(j) || indent + flat.size() <= kLineWidth || j.empty()) {
    // Keys and commas as a reader writes them: a blank after each.
    std::string spaced;
    bool inString = false;
    for (std::size_t i = 0; i < flat.size(); ++i) {
      const char c = flat[i];
      spaced += c;
      if (c == '"' && (i == 0 || flat[i - 1] != '\\')) inString = !inString;
      if (!inString && (c == ',' || c == ':')) spaced += ' ';
    }
    out += spaced;
    return;
  }
  const std::string inner(indent + 2, ' ');
  if (j.is_array() && flowing(j)) {
    out += "[\n" + inner;
    std::size_t col = inner.size();
    bool first = true;
    for (const json& e : j) {
      std::string item;
      write(e, 0, item);
      if (!first) {
        // The 2 is the comma and blank that would precede the item.
        if (col + 2 + item.size() > kLineWidth) {
          out += ",\n" + inner;
          col = inner.size();
        } else {
          out += ", ";
          col += 2;
        }
      }
      out += item;
      col += item.size();
      first = false;
    }
    out += "\n" + pad + "]";
    return;
  }
  if (j.is_array()) {
    out += "[\n";
    bool first = true;
    for (const json& e : j) {
      if (!first) out += ",\n";
      out += inner;
      write(e, indent + 2, out);
      first = false;
    }
    out += "\n" + pad + "]";
    return;
  }
  out += "{\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    // Dumping the key as a JSON string adds its quotes and escapes.
    out += inner + json(it.key()).dump() + ": ";
    write(it.value(), indent + 2, out);
    first = false;
  }
  out += "\n" + pad + "}";
}

}  // namespace

json num(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  if (r == 0) return 0;  // no "-0"
  // A whole double would be dumped as "12.0", the integer as "12". The bound keeps the cast within
  // long long.
  if (std::abs(r) < 1e15 && r == std::floor(r)) return static_cast<long long>(r);
  return r;
}

std::string layout(const json& j) {
  std::string out;
  write(j, 0, out);
  return out + "\n";
}

}  // namespace worldgen
