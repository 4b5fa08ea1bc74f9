// Where the data folder is found: MELONDRIVE_DATA first, else share/melondrive next to the
// program (the build tree has one, linked to the sources, as an installed program has).
#include "app/host/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DataDirTest, WithoutMelondriveDataTheFolderNextToTheProgramIsUsed) {
  const mdtest::ScopedEnv data("MELONDRIVE_DATA", std::nullopt);
  const app::DataFolder d = app::findDataFolder();
  EXPECT_EQ(d.how, "next to the program");
  EXPECT_EQ(fs::path(d.path), (fs::path(app::programPath()).parent_path() / "../share/melondrive").lexically_normal());
  EXPECT_TRUE(fs::is_regular_file(fs::path(d.path) / "scenes/build.json"));
  EXPECT_EQ(app::fontDir(), d.path + "/fonts");
}

TEST(DataDirTest, MelondriveDataOverridesAndMustHoldTheSceneList) {
  mdtest::TempDir dir;
  const mdtest::ScopedEnv data("MELONDRIVE_DATA", dir.path().string());
  EXPECT_THROW(app::findDataFolder(), app::DataMissing);
  dir.write("scenes/build.json", "{}");
  const app::DataFolder d = app::findDataFolder();
  EXPECT_EQ(d.path, dir.path().string());
  EXPECT_EQ(d.how, "MELONDRIVE_DATA");
  // A data folder without fonts of its own draws with the system's.
  EXPECT_EQ(app::fontDir(), "/usr/share/fonts/truetype/dejavu");
}

TEST(DataDirTest, AnEmptyMelondriveDataIsUnset) {
  const mdtest::ScopedEnv data("MELONDRIVE_DATA", "");
  EXPECT_EQ(app::findDataFolder().how, "next to the program");
}

}  // namespace
