// The world generator's check of a folder: each file missing, different or unreadable is
// named as such, one line each, and a folder as generated passes.
#include "tools/worldgen/output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "support/temp_dir.h"

namespace {

// The second file lies in a subfolder, so the tests cover a nested path too; the messages are
// expected in this order.
std::vector<worldgen::OutputFile> twoFiles() {
  return {{"a.json", worldgen::json{{"name", "A"}}}, {"sub/b.json", worldgen::json{{"name", "B"}}}};
}

TEST(WorldOutputTest, AWrittenFolderPassesTheCheck) {
  mdtest::TempDir dir;
  std::ostringstream err;
  ASSERT_EQ(worldgen::writeFiles(twoFiles(), dir.path().string(), err), 0) << err.str();
  EXPECT_EQ(worldgen::checkFiles(twoFiles(), dir.path().string(), err), 0) << err.str();
  // err has collected the output of both calls, so writing as well as checking must stay silent on
  // success.
  EXPECT_EQ(err.str(), "");
}

TEST(WorldOutputTest, EachFaultIsNamedForWhatItIs) {
  mdtest::TempDir dir;
  const std::string d = dir.path().string();
  std::ostringstream ignored;
  ASSERT_EQ(worldgen::writeFiles(twoFiles(), d, ignored), 0);
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { std::filesystem::remove(dir.path() / "a.json"); },
       d + "/a.json: missing; run `melondrive_worldgen " + d + "`\n"},
      {"changed", [&] { dir.write("a.json", "{}\n"); },
       d + "/a.json: not what the generator writes; run `melondrive_worldgen " + d + "`\n"},
      {"a folder", [&] {
         // The file has to go first, as a folder cannot be created where a file stands. The path
         // then exists, so it is not missing, yet holds no text.
         std::filesystem::remove(dir.path() / "a.json");
         std::filesystem::create_directory(dir.path() / "a.json");
       },
       d + "/a.json: cannot be read\n"},
  };
  for (const Case& c : cases) {
    // Clears whatever the previous case left at a.json, even a folder, so that the write below
    // restores a complete output and each case shows a single fault.
    std::filesystem::remove_all(dir.path() / "a.json");
    ASSERT_EQ(worldgen::writeFiles(twoFiles(), d, ignored), 0);
    c.spoil();
    std::ostringstream err;
    EXPECT_EQ(worldgen::checkFiles(twoFiles(), d, err), 1) << c.what;
    // Comparing the whole text also proves that the untouched sub/b.json adds no line.
    EXPECT_EQ(err.str(), c.line) << c.what;
  }
}

TEST(WorldOutputTest, AMissingFolderNamesEveryFileMissing) {
  mdtest::TempDir dir;
  const std::string d = (dir.path() / "none").string();
  std::ostringstream err;
  // Two missing files still give 1: the result flags failure and does not count the faults.
  EXPECT_EQ(worldgen::checkFiles(twoFiles(), d, err), 1);
  EXPECT_EQ(err.str(), d + "/a.json: missing; run `melondrive_worldgen " + d + "`\n" + d +
                           "/sub/b.json: missing; run `melondrive_worldgen " + d + "`\n");
}

}  // namespace
