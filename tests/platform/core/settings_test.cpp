// Settings files: nested names, overrides, and refusal naming the file.
#include "platform/core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/input_file.h"

#include "support/temp_dir.h"

namespace {

// These tests write small JSON files into a temporary folder, load them through Settings::load,
// and check either the values that come out or the text of the std::runtime_error thrown. Merging
// works name by name, so a later file replaces only the names it gives. The refusal tests walk a
// table of bad inputs, and a load that returns normally is itself a failure.
TEST(SettingsTest, NestedObjectsGiveDottedNamesAndLaterFilesWin) {
  mdtest::TempDir dir;
  md::Settings s = md::Settings::load(dir.write("a.json", R"({"links": {"share": "https://a", "moreGames": "https://b"}})"));
  s.merge(md::Settings::load(dir.write("b.json", R"({"links": {"share": "https://c"}})")));
  EXPECT_EQ(s.get("links.share"), "https://c");
  EXPECT_EQ(s.get("links.moreGames"), "https://b");
  EXPECT_EQ(s.get("links.videoChannel", "none"), "none");
  // "links" is only the prefix of names; the strings beneath it are the settings.
  EXPECT_FALSE(s.has("links"));
  // Each value knows the file it came from, for messages about it.
  EXPECT_EQ(s.origin("links.share"), (dir.path() / "b.json").string());
  EXPECT_EQ(s.origin("links.moreGames"), (dir.path() / "a.json").string());
  s.set("links.share", "https://d");
  EXPECT_EQ(s.origin("links.share"), "settings");
}

TEST(SettingsTest, ABadFileIsRefusedWithItsName) {
  mdtest::TempDir dir;
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"{\"links\": ", ":1: malformed JSON"},
      {"[1, 2]", ": settings must be a JSON object"},
      {R"({"links": {"share": 3}})", ": setting 'links.share' must be a string"},
      {"{\"links\": {\"share\":\n 1e400}}", ":2: number out of range: 1e400"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("bad.json", c.text);
    try {
      md::Settings::load(path);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      // Searching backwards from index 0 can match only there, so this checks the start of the
      // message and lets further detail follow.
      EXPECT_EQ(std::string(e.what()).rfind(path + c.reason, 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(md::Settings::load((dir.path() / "missing.json").string()), std::runtime_error);
}

TEST(SettingsTest, DeepOrEndlessFilesAreRefusedWithoutExhaustingAnything) {
  mdtest::TempDir dir;
  std::string deep;
  // The text is well formed, leaving its depth as the only ground for refusal.
  for (int i = 0; i < 50000; ++i) deep += "{\"a\": ";
  deep += "\"x\"" + std::string(50000, '}');
  const std::string path = dir.write("deep.json", deep);
  const std::string fifo = (dir.path() / "pipe.json").string();
  // Opening a pipe for reading normally blocks until a writer comes, so a loader that did so would
  // hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {path, path + ":1: nested deeper than 64 levels"},
      {fifo, fifo + ": cannot read settings file: not a regular file"},
      {"/dev/zero", "/dev/zero: cannot read settings file: not a regular file"},
      {dir.write("big.json", std::string(md::kMaxSettingsFileBytes + 1, ' ')),
       (dir.path() / "big.json").string() + ": cannot read settings file: larger than 1048576 bytes"},
  };
  for (const auto& [file, message] : cases) {
    try {
      md::Settings::load(file);
      ADD_FAILURE() << file;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

}  // namespace
