// A preference store that passes everything to another one and reports each write, so a
// run can keep a transcript of the keys it stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/preference_store.h"

namespace md {

class ObservedStore : public PreferenceStore {
 public:
  using Listener = std::function<void(const std::string& key, int32_t value)>;

  /// Wraps `inner`; `listener` hears every write once the inner store has taken it.
  ObservedStore(PreferenceStore& inner, Listener listener) : inner_(inner), listener_(std::move(listener)) {}

  int32_t getInt(const std::string& key, int32_t fallback) const override { return inner_.getInt(key, fallback); }
  void setInt(const std::string& key, int32_t value) override;
  void commit() override { inner_.commit(); }

 private:
  PreferenceStore& inner_;
  Listener listener_;
};

}  // namespace md
