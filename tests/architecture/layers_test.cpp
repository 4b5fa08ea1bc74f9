// The folders' includes follow docs/architecture.md: one way, no cycles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "architecture/include_rules.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems) text += p + "\n";
  return text;
}

TEST(Architecture, TheSourceTreeFollowsTheTable) {
  // parent_path drops just the last component, so MD_TEST_DIR has to name the tests folder without
  // a trailing slash.
  const fs::path root = fs::path(MD_TEST_DIR).parent_path();
  std::vector<std::string> problems;
  const mdtest::IncludeRules rules = mdtest::readIncludeRules(root / "docs" / "architecture.md", problems);
  // Stops here on a bad table, since incomplete rules would make the check below blame includes
  // that are in order.
  ASSERT_TRUE(problems.empty()) << joined(problems);
  problems = mdtest::checkIncludes(root, {"platform", "game", "app", "tools"}, rules);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// A small tree with one fault per case, so the check is known to fail when it should.
TEST(Architecture, EachKindOfFaultIsFoundAndNamed) {
  // Base may include nothing, mid only base, and top anything under `lib`. Each case appends its
  // own rows to these three.
  const std::string table =
      "| Folder | What it is | May include |\n|---|---|---|\n"
      "| `lib/base` | bottom | — |\n"
      "| `lib/mid` | middle | `lib/base` |\n"
      "| `lib/top` | top | `lib/*` |\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string extraRows;
    std::vector<std::string> expected;  // substrings, one problem each
  };
  // The table's folders each need a file in every case, or their rows would be reported as stale
  // and upset the count. That is why empty files such as `lib/top/t.h` are listed; only `lib/old`
  // is left without one on purpose.
  const std::vector<Case> cases = {
      {"allowed includes, own folder, wildcard and a relative path",
       {{"lib/base/a.h", ""},
        {"lib/base/b.cpp", "#include \"a.h\"\n#include <vector>\n"},
        {"lib/mid/m.h", "#include \"lib/base/a.h\"\n"},
        {"lib/top/t.cpp", "#include \"lib/mid/m.h\"\n  #  include \"lib/base/a.h\"\n"}},
       "",
       {}},
      {"an upward include",
       {{"lib/base/a.h", "#include \"lib/mid/m.h\"\n"}, {"lib/mid/m.h", ""}, {"lib/top/t.h", ""}},
       "",
       {"lib/base/a.h:1: includes \"lib/mid/m.h\", but 'lib/base' may not include 'lib/mid'"}},
      {"a cycle the table itself allows",
       {{"lib/base/a.h", ""},
        {"lib/mid/m.h", "#include \"lib/top/t.h\"\n"},
        {"lib/top/t.h", "#include \"lib/mid/m.h\"\n"},
        {"lib/side/s.h", ""}},
       "| `lib/side` | side | — |\n",
       {"'lib/mid' may not include 'lib/top'", "a cycle between folders:\n  lib/mid -> lib/top"}},
      {"a folder without a row, a row without a folder, an include of nothing",
       {{"lib/base/a.h", "#include \"lib/base/gone.h\"\n"},
        {"lib/mid/m.h", ""},
        {"lib/top/t.h", ""},
        {"lib/new/n.h", ""}},
       "| `lib/old` | gone | — |\n",
       {"lib/new/n.h: its folder 'lib/new' has no row in the table", "the table's folder 'lib/old' holds no source file",
        "lib/base/a.h:1: includes \"lib/base/gone.h\", which is not in the source tree"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, so that files of an earlier case cannot add problems or fill a
    // folder meant to be empty.
    mdtest::TempDir dir;
    const std::string doc = dir.write("docs/architecture.md", table + c.extraRows);
    for (const auto& [name, text] : c.files) dir.write(name, text);
    std::vector<std::string> problems;
    const mdtest::IncludeRules rules = mdtest::readIncludeRules(doc, problems);
    ASSERT_TRUE(problems.empty()) << joined(problems);
    problems = mdtest::checkIncludes(dir.path(), {"lib"}, rules);
    // The exact count catches extra problems that the substring search below would pass over. In
    // the cycle case one forbidden include gives two: its refusal, and the cycle it closes with
    // the permitted include from top to mid. The walk takes folders in map order, so that cycle's
    // text starts at `lib/mid`.
    EXPECT_EQ(problems.size(), c.expected.size()) << joined(problems);
    for (const std::string& expected : c.expected) {
      bool found = false;
      for (const std::string& p : problems) found = found || p.find(expected) != std::string::npos;
      EXPECT_TRUE(found) << "expected a problem with: " << expected << "\nfound:\n" << joined(problems);
    }
  }
}

TEST(Architecture, AMalformedRowIsNamedByLine) {
  mdtest::TempDir dir;
  const std::string doc = dir.write("architecture.md", "| `a` | no third column |\n| `b` | x | nothing named |\n");
  std::vector<std::string> problems;
  mdtest::readIncludeRules(doc, problems);
  // The first row has two cells and fails the row pattern. The second fits the pattern, but its
  // last cell has neither a backticked name nor the dash. It still enters the map with an empty
  // list, so no third problem about a missing table follows.
  ASSERT_EQ(problems.size(), 2u) << joined(problems);
  EXPECT_NE(problems[0].find("architecture.md:1: a table row is not"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("architecture.md:2: 'b' may include neither"), std::string::npos) << problems[1];
}

}  // namespace
