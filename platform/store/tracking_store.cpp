#include "platform/store/tracking_store.h"

namespace md {

int32_t TrackingStore::getInt(const std::string& key, int32_t fallback) const {
  const int32_t value = inner_.getInt(key, fallback);
  if (seen_.emplace(key, true).second && onFirstRead_) {
    // Two reads with different fallbacks tell apart a stored value from an absent key.
    const bool absent = value == fallback && inner_.getInt(key, fallback == 0 ? 1 : 0) != value;
    onFirstRead_(key, absent ? std::nullopt : std::optional<int32_t>(value));
  }
  return value;
}

void TrackingStore::setInt(const std::string& key, int32_t value) {
  inner_.setInt(key, value);
  seen_.emplace(key, true);
  written_[key] = value;
}

}  // namespace md
