// A fault in a scenario script itself (a malformed line, an object that cannot be found):
// the run stops with exit code 2.
#pragma once

#include <stdexcept>
#include <string>

namespace app {

class ScriptError : public std::runtime_error {
 public:
  /// `reason` without file or line; `line` is 0 when the line is added later.
  explicit ScriptError(const std::string& reason, int line = 0) : std::runtime_error(reason), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

}  // namespace app
