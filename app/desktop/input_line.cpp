/*
 * Applies input lines to the world and turns them into replay text and back. Key and axis lines go
 * straight to the world's input, pointer and size lines through the router. parseInputLine()
 * chooses a form by the first word, then checks word count, names and ranges, while apply() and
 * format() check nothing themselves. The words and their order in format() and parseInputLine()
 * must change together, or recorded replays no longer load.
 */
#include "app/desktop/input_line.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/core/float_text.h"
#include "platform/core/world.h"
#include "platform/input/pointer_router.h"

namespace app {

namespace {
// Screen positions and sizes a window can have.
constexpr float kMaxCoordinate = 100000;
}  // namespace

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
    case InputLine::Kind::Axis: world.input().axis(line.key, line.at.x); break;
  }
}

std::string format(const InputLine& line) {
  switch (line.kind) {
    case InputLine::Kind::Key: return "key " + line.key + (line.down ? " down" : " up");
    case InputLine::Kind::Screen: return "screen " + md::floatText(line.at.x) + " " + md::floatText(line.at.y);
    case InputLine::Kind::Axis: return "axis " + line.key + " " + md::floatText(line.at.x);
    default: break;
  }
  // Only the three pointer kinds get past the switch, so what is neither down nor up is a move.
  const char* what = line.kind == InputLine::Kind::PointerDown ? "down" : line.kind == InputLine::Kind::PointerUp ? "up" : "move";
  return std::string("pointer ") + what + " " + std::to_string(line.pointer) + " " + md::floatText(line.at.x) +
         " " + md::floatText(line.at.y);
}

std::optional<InputLine> parseInputLine(const std::string& text, std::string& why) {
  // Splitting on white space makes extra blanks between words harmless, and means no key name may
  // contain one.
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
  if (!w.empty() && w[0] == "axis") {
    const bool named = w.size() == 3 && (w[1] == "throttle" || w[1] == "brake" || w[1] == "steer");
    // `named` is tested first because it also proves that the third word exists.
    if (!named || !md::readFloat(w[2], l.at.x) || l.at.x < -1 || l.at.x > 1) {
      why = "expected 'axis throttle|brake|steer VALUE' with VALUE from -1 to 1";
      return std::nullopt;
    }
    l.kind = InputLine::Kind::Axis;
    l.key = w[1];
    return l;
  }
  if (!w.empty() && w[0] == "screen") {
    // A size must be at least 1 each way, unlike pointer positions, which may be negative.
    if (w.size() != 3 || !md::readFloat(w[1], l.at.x) || !md::readFloat(w[2], l.at.y) || l.at.x < 1 || l.at.y < 1 ||
        l.at.x > kMaxCoordinate || l.at.y > kMaxCoordinate) {
      why = "expected 'screen WIDTH HEIGHT' with sizes of 1 to 100000";
      return std::nullopt;
    }
    l.kind = InputLine::Kind::Screen;
    return l;
  }
  if (!w.empty() && w[0] == "pointer") {
    // Starts at -1 so that overflow is refused: for "99999999999" from_chars reaches the end of
    // the word but leaves the value untouched, and the test for 0 or more then fails.
    int pointer = -1;
    const bool kindOk = w.size() == 5 && (w[1] == "down" || w[1] == "move" || w[1] == "up");
    const bool pointerOk = kindOk && std::from_chars(w[2].data(), w[2].data() + w[2].size(), pointer).ptr ==
                                         w[2].data() + w[2].size() && pointer >= 0 && pointer <= 64;
    // `pointerOk` holds only with five words, so the fourth and fifth can be read here.
    if (!pointerOk || !md::readFloat(w[3], l.at.x) || !md::readFloat(w[4], l.at.y) || std::abs(l.at.x) > kMaxCoordinate ||
        std::abs(l.at.y) > kMaxCoordinate) {
      why = "expected 'pointer down|move|up POINTER X Y' (POINTER 0 to 64)";
      return std::nullopt;
    }
    l.kind = w[1] == "down" ? InputLine::Kind::PointerDown : w[1] == "up" ? InputLine::Kind::PointerUp : InputLine::Kind::PointerMove;
    l.pointer = pointer;
    return l;
  }
  // Reached for an unknown first word and for text with no words at all.
  why = "not an input line";
  return std::nullopt;
}

}  // namespace app
