// A player's hands as SDL tells them, turned into input lines (app/desktop/input_line.h):
// keys the game knows, the left mouse button as pointer 0, each finger as a pointer of its
// own (1, 2, ... the lowest free number first), and, when the window loses focus, an up for
// everything still down, so no key or control stays held. A game controller's buttons are
// keys of their own ("PadA", "PadStart", the d-pad "PadUp" ...; key_bindings.h says what
// they do) and its triggers and left stick's sideways travel are the analog axes
// "throttle", "brake" and "steer".
#pragma once

#include <SDL_events.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/desktop/input_line.h"

namespace app {

class EventReader {
 public:
  /// `windowSize` gives the window's size (finger positions are fractions of it); `feed`
  /// takes each line.
  EventReader(std::function<md::Vec2()> windowSize, std::function<void(const InputLine&)> feed)
      : windowSize_(std::move(windowSize)), feed_(std::move(feed)) {}

  /// Reads one event; those that are no player input are left alone.
  void read(const SDL_Event& e);
  /// Lets go of every key and pointer still down.
  void letGo();

 private:
  void key(const SDL_KeyboardEvent& e, bool down);
  void keyName(const std::string& name, bool down);
  void axis(const SDL_ControllerAxisEvent& e);
  void pointer(InputLine::Kind kind, int pointer, md::Vec2 at);
  int finger(SDL_FingerID id, bool assign);

  std::function<md::Vec2()> windowSize_;
  std::function<void(const InputLine&)> feed_;
  std::set<std::string> keys_;
  std::map<std::string, float> axes_;
  std::map<int, md::Vec2> down_;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace app
