/*
 * Locates the game's data by testing candidate folders in order, and derives the font folder from
 * the result. The search keeps no result, so dataDir and fontDir run it afresh on each call and
 * can throw DataMissing themselves.
 */
#include "app/host/data_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";

// A data folder is one that holds the scene list; anything else is a wrong guess.
bool holdsData(const fs::path& dir) {
  // With an error code given, a folder that cannot be examined counts as holding no data instead
  // of throwing.
  std::error_code ec;
  return fs::is_regular_file(dir / "scenes" / "build.json", ec);
}

// Compares the paths as text, without resolving links. For the folder /b, /b/app/run gives app/run
// and is inside; /b2/run gives ../b2/run and is not, although the two names begin alike.
bool inside(const fs::path& file, const fs::path& dir) {
  const fs::path rel = file.lexically_relative(dir);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::string programPath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

DataFolder findDataFolder() {
  const char* env = std::getenv(kDataVariable);
  if (env && *env) {
    // A variable that is set but wrong ends the search here, so a mistyped path cannot quietly run
    // the game on other data. An empty value counts as unset.
    if (!holdsData(env))
      throw DataMissing(std::string(kDataVariable) + "=" + env +
                        " holds no scenes/build.json; it must name the folder holding scenes/ and settings/");
    return {env, kDataVariable};
  }
  const std::string exe = programPath();
  std::string tried;
  if (!exe.empty()) {
    // Normalising folds the "..": a program at /opt/x/bin/run looks in /opt/x/share/melondrive.
    const fs::path beside = (fs::path(exe).parent_path() / ".." / "share" / "melondrive").lexically_normal();
    if (holdsData(beside)) return {beside.string(), "next to the program"};
    tried = beside.string();
  }
  // The sources are a build tree's own fallback only: an installed program never reads them.
  if ((exe.empty() || inside(fs::path(exe), MD_BUILD_DIR)) && holdsData(MD_DATA_DIR))
    return {MD_DATA_DIR, "the sources of this build"};
  throw DataMissing("no game data in " + (tried.empty() ? std::string(MD_DATA_DIR) : tried) + "; set " +
                    kDataVariable + " to the folder holding scenes/ and settings/");
}

std::string dataDir() { return findDataFolder().path; }

std::string fontDir() {
  const fs::path own = fs::path(dataDir()) / "fonts";
  std::error_code ec;
  // One font file stands for the whole set; without it the system folder is returned unchecked.
  return fs::exists(own / "DejaVuSans.ttf", ec) ? own.string() : kSystemFonts;
}

}  // namespace app
