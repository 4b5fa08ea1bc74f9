// A fault in a scenario script itself (a malformed line, an object that cannot be found):
// the run stops with exit code 2.
#pragma once

#include <stdexcept>
#include <string>

namespace app {

class ScriptError : public std::runtime_error {
 public:
  /// `reason` without file or line; `line` is 0 when the line is added later; `label` names
  /// the case of a `for` block the line ran in ("VEHICLE=3"), empty outside blocks.
  explicit ScriptError(const std::string& reason, int line = 0, std::string label = {})
      : std::runtime_error(reason), line_(line), label_(std::move(label)) {}
  int line() const { return line_; }
  const std::string& label() const { return label_; }

 private:
  int line_;
  std::string label_;
};

/// "FILE", "FILE:LINE" or "FILE:LINE (VEHICLE=3)": where a message points.
inline std::string scriptPlace(const std::string& file, int line, const std::string& label = {}) {
  std::string place = file;
  if (line > 0) place += ":" + std::to_string(line);
  if (!label.empty()) place += " (" + label + ")";
  return place;
}

}  // namespace app
