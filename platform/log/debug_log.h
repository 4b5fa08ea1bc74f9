// The debug log: information and error lines. It holds a bounded window of recent lines,
// a line repeated within a few lines of its last writing (as a fault every frame is) kept
// once with its count, and a count of every different line so tests and the scenario runner
// can ask how often a line was written however long the run. An optional echo forwards
// lines as they arrive, a repeated one only at its 10th, 100th, 1000th... writing.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace md {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  std::size_t repeats = 1;  ///< times written since it last joined the window
};

class DebugLog {
 public:
  /// Lines the window holds at most (and at most kWindowBytes of text).
  static constexpr std::size_t kWindowLines = 1000;
  static constexpr std::size_t kWindowBytes = 1u << 20;
  /// A line equal to one of the last this many lines of the window joins it.
  static constexpr std::size_t kRepeatLookback = 16;
  /// Different lines counted at most (and at most kCountedBytes of their text); a line first
  /// written after that is not counted.
  static constexpr std::size_t kCountedLines = 10000;
  static constexpr std::size_t kCountedBytes = 1u << 20;

  /// Writes an information line.
  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  /// Writes an error line.
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  /// Writes a line at `level`.
  void write(LogLevel level, std::string text);
  /// The window of recent lines, oldest first; a repeated line stands where it was last written.
  const std::deque<LogLine>& lines() const { return window_; }
  /// Lines equal to `text` written so far, at any level or only at `level`; 0 for a line
  /// that is not counted.
  std::size_t count(const std::string& text, std::optional<LogLevel> level = std::nullopt) const;
  /// The same, empty when the line may have been written after counting stopped taking new lines.
  std::optional<std::size_t> exactCount(const std::string& text, std::optional<LogLevel> level = std::nullopt) const;
  /// Lines at `level` written so far.
  std::size_t countLevel(LogLevel level) const { return perLevel_[index(level)]; }
  /// Receives lines as they are written (for example to print them); see the file comment.
  void setEcho(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }

 private:
  static std::size_t index(LogLevel level) { return level == LogLevel::Error ? 1 : 0; }
  void countLine(LogLevel level, const std::string& text);

  std::deque<LogLine> window_;
  std::size_t windowBytes_ = 0;
  std::unordered_map<std::string, std::array<std::size_t, 2>> counts_;  // per text: info, error
  std::size_t countedBytes_ = 0;
  bool countingFull_ = false;  // a different line came when counting was full
  std::array<std::size_t, 2> perLevel_{};
  std::function<void(const LogLine&)> echo_;
};

}  // namespace md
