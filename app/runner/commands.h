// Scenario commands: each line of a script is parsed once into a step that the session
// runs later. Parsing checks the shape of the line and its plain values; objects, types
// and fields are looked up when the step runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

class Session;

struct Step {
  int line = 0;
  std::string label;    ///< the case of a `for` block the step runs in ("VEHICLE=3"), else empty
  std::string text;     ///< the line as words, for the transcript
  bool action = false;  ///< an action the transcript tells (not a wait or an expectation)
  std::function<void(Session&)> run;
};

/// Parses the words of one line (the first names the command); throws ScriptError.
Step parseStep(const std::vector<std::string>& words);

}  // namespace app
