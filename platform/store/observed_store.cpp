/*
 * Forwards first, so a write that throws is not reported; an empty listener is skipped.
 */
#include "platform/store/observed_store.h"

namespace md {

void ObservedStore::setInt(const std::string& key, int32_t value) {
  inner_.setInt(key, value);
  if (listener_) listener_(key, value);
}

}  // namespace md
