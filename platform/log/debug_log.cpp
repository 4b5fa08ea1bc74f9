/*
 * Keeps a bounded window of recent lines, merging repeats, and separate bounded counts by exact
 * text. write() counts a line first, then merges or appends it, and finally echoes it if its
 * repeat number qualifies. Dropping a line from the window leaves its count intact.
 */
#include "platform/log/debug_log.h"

#include <algorithm>

namespace md {

namespace {
// 1, 10, 100, ...: the writings of a repeated line that the echo still hears.
bool echoed(std::size_t repeats) {
  while (repeats % 10 == 0) repeats /= 10;
  // 100 shrinks to 1 and is echoed, 20 stops at 2 and is not. Zero would loop forever; lines start
  // at 1.
  return repeats == 1;
}
}  // namespace

void DebugLog::write(LogLevel level, std::string text) {
  ++perLevel_[index(level)];
  countLine(level, text);

  const std::size_t lookback = std::min(kRepeatLookback, window_.size());
  auto same = std::find_if(window_.end() - static_cast<std::ptrdiff_t>(lookback), window_.end(),
                           [&](const LogLine& l) { return l.level == level && l.text == text; });
  if (same != window_.end()) {
    LogLine line = std::move(*same);
    ++line.repeats;
    window_.erase(same);
    // Moving the line to the back makes eviction take the one written longest ago; its bytes are
    // already counted.
    window_.push_back(std::move(line));
  } else {
    windowBytes_ += text.size();
    window_.push_back({level, std::move(text), 1});
    // The newest line stays even if it alone exceeds the byte limit.
    while (window_.size() > 1 && (window_.size() > kWindowLines || windowBytes_ > kWindowBytes)) {
      windowBytes_ -= window_.front().text.size();
      window_.pop_front();
    }
  }
  if (echo_ && echoed(window_.back().repeats)) echo_(window_.back());
}

void DebugLog::countLine(LogLevel level, const std::string& text) {
  auto it = counts_.find(text);
  if (it == counts_.end()) {
    // Once full, texts already known still count; only new ones are turned away.
    if (counts_.size() >= kCountedLines || countedBytes_ + text.size() > kCountedBytes) {
      countingFull_ = true;
      return;
    }
    countedBytes_ += text.size();
    it = counts_.emplace(text, std::array<std::size_t, 2>{}).first;
  }
  ++it->second[index(level)];
}

std::optional<std::size_t> DebugLog::exactCount(const std::string& text, std::optional<LogLevel> level) const {
  auto it = counts_.find(text);
  // After a text was turned away, a missing entry no longer proves zero.
  if (it == counts_.end()) return countingFull_ ? std::nullopt : std::optional<std::size_t>(0);
  return level ? it->second[index(*level)] : it->second[0] + it->second[1];
}

std::size_t DebugLog::count(const std::string& text, std::optional<LogLevel> level) const {
  return exactCount(text, level).value_or(0);
}

}  // namespace md
