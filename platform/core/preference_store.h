// The durable preference store: 32-bit integers under exact, case-sensitive string keys.
// Reads see writes at once; the engine commits the frame's writes in one go (the store-commit step of the frame).
#pragma once

#include <cstdint>
#include <string>

namespace md {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  /// The stored value, or `fallback` when the key is absent.
  virtual int32_t getInt(const std::string& key, int32_t fallback) const = 0;
  /// Stores `value` under `key`, replacing what it held; visible to reads at once.
  virtual void setInt(const std::string& key, int32_t value) = 0;
  /// Makes every write so far durable (called by the engine, never by game code).
  virtual void commit() = 0;
};

}  // namespace md
