#include "platform/log/debug_log.h"

#include <algorithm>

namespace md {

void DebugLog::write(LogLevel level, std::string text) {
  lines_.push_back({level, std::move(text)});
  if (echo_) echo_(lines_.back());
}

std::size_t DebugLog::count(const std::string& text, std::optional<LogLevel> level) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text == text && (!level || l.level == *level);
  }));
}

std::size_t DebugLog::countLevel(LogLevel level) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace md
