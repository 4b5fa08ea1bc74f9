// A readable account of a run: the scripts, the actions they took, each scene opened and
// each value stored. Silent when it has nowhere to write.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace app {

class Transcript {
 public:
  /// Writes to `out`, or nowhere when null.
  explicit Transcript(std::ostream* out) : out_(out) {}
  /// A script begins.
  void script(const std::string& file);
  /// The program starts afresh within a script.
  void restart();
  /// An action line of the script.
  void action(const std::string& text);
  /// A scene opened.
  void sceneOpened(int index, const std::string& file);
  /// A value was written to the store.
  void stored(const std::string& key, int32_t value);

 private:
  std::ostream* out_;
};

}  // namespace app
