// The README's layout table names only folders that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(ReadmeTest, EveryFolderInTheLayoutTableExists) {
  // The README is looked for in the folder above the test folder, and the names in the table are
  // resolved from there.
  const std::filesystem::path root = std::filesystem::path(MD_TEST_DIR).parent_path();
  std::ifstream in(root / "README.md");
  ASSERT_TRUE(in) << "README.md not found beside " << MD_TEST_DIR;
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const auto table = readme.find("| Folder |");
  ASSERT_NE(table, std::string::npos);
  std::istringstream rows(readme.substr(table));
  std::string row;
  int folders = 0;
  // Matches one lowercase name with a trailing slash inside backquotes, such as `platform/`. Names
  // of another form are not checked.
  const std::regex folder("`([a-z]+/)`");
  // The table ends at the first line that does not start with a bar.
  while (std::getline(rows, row) && row.rfind("|", 0) == 0) {
    // A row names its folder first, then (for platform/ and game/) the folders inside it.
    std::smatch first;
    // The heading and the separator row name no folder and are skipped.
    if (!std::regex_search(row, first, folder)) continue;
    const std::string top = first[1];
    for (auto it = std::sregex_iterator(row.begin(), row.end(), folder); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1];
      const std::filesystem::path path = name == top ? root / name : root / top / name;
      EXPECT_TRUE(std::filesystem::is_directory(path)) << "README names " << path << ", which is no folder";
      ++folders;
    }
  }
  // Keeps the test from passing on nothing if the table or its notation changes and the pattern
  // stops matching.
  EXPECT_GT(folders, 10);
}

}  // namespace
