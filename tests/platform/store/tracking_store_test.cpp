// The tracking store tells a replay what the run depended on: each key's value when first
// read (or that it was absent), once; and what the run wrote.
#include "platform/store/tracking_store.h"

#include <gtest/gtest.h>

#include "platform/store/memory_store.h"

namespace {

TEST(TrackingStore, FirstReadsAreToldOnceWithAbsentKeysToldApart) {
  md::MemoryStore inner;
  inner.setInt("Cash", 500);
  inner.setInt("zero", 0);
  std::vector<std::pair<std::string, std::optional<int32_t>>> told;
  md::TrackingStore store(inner, [&](const std::string& k, std::optional<int32_t> v) { told.emplace_back(k, v); });
  EXPECT_EQ(store.getInt("Cash", 7), 500);
  EXPECT_EQ(store.getInt("Cash", 7), 500);
  EXPECT_EQ(store.getInt("coin3", 0), 0);
  EXPECT_EQ(store.getInt("zero", 0), 0);
  store.setInt("dist", 12);
  EXPECT_EQ(store.getInt("dist", 0), 12) << "a key written first tells nothing new";
  using Told = std::vector<std::pair<std::string, std::optional<int32_t>>>;
  EXPECT_EQ(told, (Told{{"Cash", 500}, {"coin3", std::nullopt}, {"zero", 0}}));
  store.setInt("dist", 13);
  EXPECT_EQ(store.written(), (std::map<std::string, int32_t>{{"dist", 13}}));
  EXPECT_EQ(inner.getInt("dist", 0), 13);
}

}  // namespace
