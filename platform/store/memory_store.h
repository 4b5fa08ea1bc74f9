// A preference store held in memory: for tests and for scenario runs without --store.
#pragma once

#include <map>

#include "platform/core/preference_store.h"

namespace md {

class MemoryStore : public PreferenceStore {
 public:
  int32_t getInt(const std::string& key, int32_t fallback) const override;
  void setInt(const std::string& key, int32_t value) override;
  void commit() override { ++commits_; }
  /// Every key and value, sorted by key.
  const std::map<std::string, int32_t>& values() const { return values_; }
  /// Number of writes so far.
  int writes() const { return writes_; }
  /// Number of commits so far.
  int commits() const { return commits_; }

 private:
  std::map<std::string, int32_t> values_;
  int writes_ = 0;
  int commits_ = 0;
};

}  // namespace md
