// The store wrapper that reports each write.
#include "platform/store/observed_store.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/store/memory_store.h"

namespace {

TEST(ObservedStore, PassesEverythingThroughAndReportsEachWriteAfterTheInnerStoreHasIt) {
  md::MemoryStore inner;
  std::vector<std::pair<std::string, int32_t>> heard;
  md::ObservedStore store(inner, [&](const std::string& key, int32_t value) {
    // The fallback is value + 1, so a key the inner store lacks cannot pass for the right value.
    EXPECT_EQ(inner.getInt(key, value + 1), value) << "reported before the inner store took it";
    heard.emplace_back(key, value);
  });

  store.setInt("Cash", -40);
  store.setInt("coin4", 1);
  store.setInt("Cash", 60);
  // Writing "Cash" twice gives two reports in call order, with no merging by key.
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, int32_t>>{{"Cash", -40}, {"coin4", 1}, {"Cash", 60}}));
  EXPECT_EQ(store.getInt("Cash", 0), 60);
  EXPECT_EQ(store.getInt("coin5", 9), 9);
  EXPECT_EQ(inner.writes(), 3);

  // A commit is forwarded once and is not reported as a write, so the list keeps its three
  // entries.
  store.commit();
  EXPECT_EQ(inner.commits(), 1);
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
