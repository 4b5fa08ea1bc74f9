// The debug log: information and error lines, every one kept so tests and the scenario
// runner can count them; an optional echo forwards lines as they arrive.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace md {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class DebugLog {
 public:
  /// Writes an information line.
  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  /// Writes an error line.
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  /// Writes a line at `level`.
  void write(LogLevel level, std::string text);
  /// Every line so far, oldest first.
  const std::vector<LogLine>& lines() const { return lines_; }
  /// Lines equal to `text`, at any level or only at `level`.
  std::size_t count(const std::string& text, std::optional<LogLevel> level = std::nullopt) const;
  /// Lines at `level`.
  std::size_t countLevel(LogLevel level) const;
  /// Receives each line as it is written (for example to print it).
  void setEcho(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }

 private:
  std::vector<LogLine> lines_;
  std::function<void(const LogLine&)> echo_;
};

}  // namespace md
