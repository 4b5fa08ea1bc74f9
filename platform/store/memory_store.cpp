/*
 * Keeps preferences in a map that reads consult directly; rewriting an unchanged value still
 * counts as a write.
 */
#include "platform/store/memory_store.h"

namespace md {

int32_t MemoryStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void MemoryStore::setInt(const std::string& key, int32_t value) {
  values_[key] = value;
  ++writes_;
}

}  // namespace md
