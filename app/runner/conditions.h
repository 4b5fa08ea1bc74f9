// States of the world that a script can expect or wait for: two objects touching, two
// objects near each other, an object shown. `expect touching A B yes|no`, `expect near A B
// METRES` and `seconds S until touching A B` / `until near A B METRES` / `until shown
// OBJECT` share them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/runner/session.h"

namespace app {

struct Condition {
  /// "touching A B" or "near A B 3": how messages name it.
  std::string text;
  /// True when the state holds now; throws ScriptError for an unknown object.
  std::function<bool(Session&)> holds;
  /// What was found instead, for a failure message ("not touching", "12.5 m apart").
  std::function<std::string(Session&)> found;
};

/// A condition from its words (the first names it); throws ScriptError with the usage.
Condition parseCondition(const std::vector<std::string>& words);

/// The condition forms, for usage lines.
inline constexpr const char* kConditionUsage = "touching A B | near A B METRES | shown OBJECT";

}  // namespace app
