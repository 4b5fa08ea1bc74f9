// The debug log stays bounded however long a run writes to it, and still counts every line.
#include "platform/log/debug_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DebugLogTest, LinesRepeatedEveryFrameAreKeptOnceWithTheirCount) {
  md::DebugLog log;
  log.info("start");
  // Two components faulting every frame, the way the run grew without bound.
  for (int frame = 0; frame < 100000; ++frame) {
    log.error("A on 'X' failed in onUpdate: boom");
    log.error("B on 'Y' failed in onUpdate: bang");
  }
  log.info("end");
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[0].text, "start");
  EXPECT_EQ(log.lines()[1].text, "A on 'X' failed in onUpdate: boom");
  EXPECT_EQ(log.lines()[1].repeats, 100000u);
  EXPECT_EQ(log.lines()[2].repeats, 100000u);
  EXPECT_EQ(log.lines()[3].text, "end");
  EXPECT_EQ(log.count("A on 'X' failed in onUpdate: boom"), 100000u);
  EXPECT_EQ(log.count("A on 'X' failed in onUpdate: boom", md::LogLevel::Info), 0u);
  EXPECT_EQ(log.countLevel(md::LogLevel::Error), 200000u);
  EXPECT_EQ(log.countLevel(md::LogLevel::Info), 2u);
}

TEST(DebugLogTest, TheWindowKeepsTheNewestLinesAndCountsOutliveIt) {
  md::DebugLog log;
  for (std::size_t i = 0; i < 3 * md::DebugLog::kWindowLines; ++i) log.info("line " + std::to_string(i));
  ASSERT_EQ(log.lines().size(), md::DebugLog::kWindowLines);
  EXPECT_EQ(log.lines().front().text, "line " + std::to_string(2 * md::DebugLog::kWindowLines));
  EXPECT_EQ(log.lines().back().text, "line " + std::to_string(3 * md::DebugLog::kWindowLines - 1));
  EXPECT_EQ(log.count("line 0"), 1u);  // long gone from the window, still counted

  // One line far apart from its last writing joins the window anew.
  log.info("line 0");
  EXPECT_EQ(log.lines().back().repeats, 1u);
  EXPECT_EQ(log.count("line 0"), 2u);

  // Huge lines: the window holds its byte budget, keeping at least the newest.
  for (int i = 0; i < 8; ++i) log.info(std::string(md::DebugLog::kWindowBytes / 2, 'a' + i));
  EXPECT_LE(log.lines().size(), 2u);
  EXPECT_EQ(log.lines().back().text.front(), 'h');
}

TEST(DebugLogTest, CountingStopsTakingNewLinesWhenFullAndSaysSo) {
  md::DebugLog log;
  log.error("early");
  for (std::size_t i = 1; i < md::DebugLog::kCountedLines; ++i) log.info("distinct " + std::to_string(i));
  EXPECT_EQ(log.exactCount("never written"), 0u);
  log.info("one too many");
  EXPECT_EQ(log.exactCount("one too many"), std::nullopt);
  EXPECT_EQ(log.exactCount("never written"), std::nullopt);
  log.error("early");  // lines counted before stay exact
  EXPECT_EQ(log.exactCount("early", md::LogLevel::Error), 2u);
  EXPECT_EQ(log.countLevel(md::LogLevel::Info), md::DebugLog::kCountedLines);
}

TEST(DebugLogTest, TheEchoHearsARepeatedLineAtPowersOfTen) {
  md::DebugLog log;
  std::vector<std::pair<std::string, std::size_t>> heard;
  log.setEcho([&](const md::LogLine& l) { heard.emplace_back(l.text, l.repeats); });
  for (int i = 0; i < 1000; ++i) {
    log.error("every frame");
    if (i == 4) log.info("once");
  }
  const std::vector<std::pair<std::string, std::size_t>> want = {
      {"every frame", 1}, {"once", 1}, {"every frame", 10}, {"every frame", 100}, {"every frame", 1000}};
  EXPECT_EQ(heard, want);
}

}  // namespace
