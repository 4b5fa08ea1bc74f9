// Settings files: nested names, overrides, and refusal naming the file.
#include "platform/settings/settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

TEST(SettingsTest, NestedObjectsGiveDottedNamesAndLaterFilesWin) {
  mdtest::TempDir dir;
  md::Settings s = md::Settings::load(dir.write("a.json", R"({"links": {"share": "https://a", "moreGames": "https://b"}})"));
  // The second file sets only links.share, so this shows that merging goes name by name: moreGames
  // from a.json must survive even though both files hold a links object.
  s.merge(md::Settings::load(dir.write("b.json", R"({"links": {"share": "https://c"}})")));
  EXPECT_EQ(s.get("links.share"), "https://c");
  EXPECT_EQ(s.get("links.moreGames"), "https://b");
  EXPECT_EQ(s.get("links.videoChannel", "none"), "none");
  // Only the strings at the leaves count as settings. The enclosing object is just a prefix of
  // their names.
  EXPECT_FALSE(s.has("links"));
  // Each value knows the file it came from, for messages about it.
  EXPECT_EQ(s.origin("links.share"), (dir.path() / "b.json").string());
  EXPECT_EQ(s.origin("links.moreGames"), (dir.path() / "a.json").string());
  s.set("links.share", "https://d");
  // A value set from code replaces the file name as well, so messages stop blaming b.json for it.
  EXPECT_EQ(s.origin("links.share"), "settings");
}

TEST(SettingsTest, ABadFileIsRefusedWithItsName) {
  mdtest::TempDir dir;
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"{\"links\": ", "not valid JSON"},
      {"[1, 2]", "settings must be a JSON object"},
      {R"({"links": {"share": 3}})", "setting 'links.share' must be a string"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("bad.json", c.text);
    try {
      md::Settings::load(path);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      // rfind with position 0 can match only at the very start, so this is a prefix test: path,
      // colon, reason. Whatever follows the reason is left open.
      EXPECT_EQ(std::string(e.what()).rfind(path + ": " + c.reason, 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(md::Settings::load((dir.path() / "missing.json").string()), std::runtime_error);
}

}  // namespace
