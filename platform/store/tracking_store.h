// A preference store that passes everything to another one and remembers, for a replay,
// what the run depended on and what it did: the value each key held when the run first
// read it (or that it was absent), and every key's latest written value.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/preference_store.h"

namespace md {

class TrackingStore : public PreferenceStore {
 public:
  /// Hears a key's first read: its value, or nullopt when it was absent.
  using FirstRead = std::function<void(const std::string& key, std::optional<int32_t> value)>;

  explicit TrackingStore(PreferenceStore& inner, FirstRead onFirstRead = {})
      : inner_(inner), onFirstRead_(std::move(onFirstRead)) {}

  int32_t getInt(const std::string& key, int32_t fallback) const override;
  void setInt(const std::string& key, int32_t value) override;
  void commit() override { inner_.commit(); }

  /// Every key written so far with its latest value, sorted by key.
  const std::map<std::string, int32_t>& written() const { return written_; }

 private:
  PreferenceStore& inner_;
  FirstRead onFirstRead_;
  std::map<std::string, int32_t> written_;
  mutable std::map<std::string, bool> seen_;  // read or written: later reads tell nothing new
};

}  // namespace md
