// The tables that parseStep() dispatches on, one per family of commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/object_args.h"
#include "app/runner/script_error.h"
#include "app/runner/session.h"

namespace app {

using Run = std::function<void(Session&)>;

/// The words after the command name(s), with the usage to show when they do not fit.
struct Args {
  std::vector<std::string> words;
  std::string usage;

  std::size_t size() const { return words.size(); }
  const std::string& operator[](std::size_t i) const { return words.at(i); }
  /// Throws "usage: ..." unless there are between `min` and `max` words.
  void expectCount(std::size_t min, std::size_t max) const;
};

struct CommandDef {
  const char* name;
  const char* usage;
  bool action;
  Run (*parse)(const Args& args);
};

/// store, open, frames, seconds, restart, press, call, set, place, velocity, ad.
const std::vector<CommandDef>& actionCommands();
/// key, hold, release, pointer, drag: a player's input, delivered at the next frame's input step.
const std::vector<CommandDef>& inputCommands();
/// The forms of `expect`, named by their second word.
const std::vector<CommandDef>& expectCommands();

/// The pseudo-field `set` and `expect field` read as the component's own on/off flag.
inline constexpr const char* kEnabledField = "enabled";

/// `ad ...`: drives the simulated ad services (app/runner/ad_commands.cpp).
Run parseAdCommand(const Args& args);
/// `expect ads ...`: checks what the game asked of the ad services.
Run parseExpectAds(const Args& args);

/// "Type.Member" split at the dot; throws ScriptError naming `what` when it is not so written.
std::pair<std::string, std::string> splitMember(const std::string& text, const char* what);
/// A count: a whole number, zero or more.
int32_t parseCount(const std::string& text);
/// "1 time", "2 times".
std::string times(long n);

/// The component of class T on the object `arg` names; throws ScriptError when it has none.
template <class T>
T& componentOn(Session& s, const std::string& arg, const char* typeName) {
  md::SceneObject& o = s.object(arg);
  T* c = o.get<T>();
  if (!c) throw ScriptError(describeObject(arg, o) + " carries no " + typeName);
  return *c;
}

}  // namespace app
