#include "app/desktop/input_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/pointer_router.h"

namespace app {

namespace {
// Screen positions and sizes a window can have.
constexpr float kMaxCoordinate = 100000;
}  // namespace

// snprintf and strtof rather than to_chars and from_chars: the web build's libc++ has no
// floating-point forms of those.
std::string floatText(float v) {
  char buf[32];
  // The fewest digits that read back as the same float, written without an exponent where
  // the game's numbers (pixels, frame times) stand.
  const bool plain = v == 0 || (std::abs(v) >= 1e-4f && std::abs(v) < 1e9f);
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v && (!plain || !std::strchr(buf, 'e'))) return buf;
  }
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

bool readFloat(const std::string& word, float& out) {
  // Plain decimal numbers only: no hexadecimal, "inf", "nan", spaces or leading plus sign.
  if (word.empty() || word[0] == '+' || word.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  return end == word.c_str() + word.size() && std::isfinite(out);
}

void apply(const InputLine& line, md::World& world, md::PointerRouter& router) {
  switch (line.kind) {
    case InputLine::Kind::Key:
      if (line.down)
        world.input().keyDown(line.key);
      else
        world.input().keyUp(line.key);
      break;
    case InputLine::Kind::PointerDown: router.down(line.pointer, line.at); break;
    case InputLine::Kind::PointerMove: router.move(line.pointer, line.at); break;
    case InputLine::Kind::PointerUp: router.up(line.pointer, line.at); break;
    case InputLine::Kind::Screen: router.setScreenSize(line.at); break;
  }
}

std::string format(const InputLine& line) {
  switch (line.kind) {
    case InputLine::Kind::Key: return "key " + line.key + (line.down ? " down" : " up");
    case InputLine::Kind::Screen: return "screen " + floatText(line.at.x) + " " + floatText(line.at.y);
    default: break;
  }
  const char* what = line.kind == InputLine::Kind::PointerDown ? "down" : line.kind == InputLine::Kind::PointerUp ? "up" : "move";
  return std::string("pointer ") + what + " " + std::to_string(line.pointer) + " " + floatText(line.at.x) + " " +
         floatText(line.at.y);
}

std::optional<InputLine> parseInputLine(const std::string& text, std::string& why) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  InputLine l;
  if (!w.empty() && w[0] == "key") {
    if (w.size() != 3 || (w[2] != "down" && w[2] != "up")) {
      why = "expected 'key NAME down|up'";
      return std::nullopt;
    }
    if (!md::InputState::isKeyName(w[1])) {
      why = "unknown key '" + w[1] + "'";
      return std::nullopt;
    }
    l.kind = InputLine::Kind::Key;
    l.key = w[1];
    l.down = w[2] == "down";
    return l;
  }
  if (!w.empty() && w[0] == "screen") {
    if (w.size() != 3 || !readFloat(w[1], l.at.x) || !readFloat(w[2], l.at.y) || l.at.x < 1 || l.at.y < 1 ||
        l.at.x > kMaxCoordinate || l.at.y > kMaxCoordinate) {
      why = "expected 'screen WIDTH HEIGHT' with sizes of 1 to 100000";
      return std::nullopt;
    }
    l.kind = InputLine::Kind::Screen;
    return l;
  }
  if (!w.empty() && w[0] == "pointer") {
    int pointer = -1;
    const bool kindOk = w.size() == 5 && (w[1] == "down" || w[1] == "move" || w[1] == "up");
    const bool pointerOk = kindOk && std::from_chars(w[2].data(), w[2].data() + w[2].size(), pointer).ptr ==
                                         w[2].data() + w[2].size() && pointer >= 0 && pointer <= 64;
    if (!pointerOk || !readFloat(w[3], l.at.x) || !readFloat(w[4], l.at.y) || std::abs(l.at.x) > kMaxCoordinate ||
        std::abs(l.at.y) > kMaxCoordinate) {
      why = "expected 'pointer down|move|up POINTER X Y' (POINTER 0 to 64)";
      return std::nullopt;
    }
    l.kind = w[1] == "down" ? InputLine::Kind::PointerDown : w[1] == "up" ? InputLine::Kind::PointerUp : InputLine::Kind::PointerMove;
    l.pointer = pointer;
    return l;
  }
  why = "not an input line";
  return std::nullopt;
}

}  // namespace app
