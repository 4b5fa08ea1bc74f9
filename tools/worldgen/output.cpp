/*
 * Both functions build the expected text with the same layout() call, one to write it and the
 * other to compare it byte for byte.
 */
#include "tools/worldgen/output.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/worldgen/json_out.h"

namespace worldgen {

namespace fs = std::filesystem;

int writeFiles(const std::vector<OutputFile>& files, const std::string& dir, std::ostream& err) {
  for (const OutputFile& f : files) {
    const fs::path path = fs::path(dir) / f.name;
    std::error_code ec;
    // With `ec` passed, a failure here does not throw; it shows up below as a stream that did not
    // open.
    fs::create_directories(path.parent_path(), ec);
    // Binary mode stops newline translation, which would make the files differ between platforms.
    std::ofstream out(path, std::ios::binary);
    out << layout(f.content);
    if (!out) {
      err << path.string() << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}

int checkFiles(const std::vector<OutputFile>& files, const std::string& dir, std::ostream& err) {
  const std::string remedy = "; run `melondrive_worldgen " + dir + "`\n";
  int faults = 0;
  for (const OutputFile& f : files) {
    const fs::path path = fs::path(dir) / f.name;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      err << path.string() << ": missing" << remedy;
      ++faults;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream have;
    if (in) have << in.rdbuf();
    // An empty file leaves only `have` failed, not `in`, so it is reported below as different
    // rather than unreadable.
    if (!in || !fs::is_regular_file(path, ec)) {
      err << path.string() << ": cannot be read\n";
      ++faults;
    } else if (have.str() != layout(f.content)) {
      err << path.string() << ": not what the generator writes" << remedy;
      ++faults;
    }
  }
  return faults ? 1 : 0;
}

}  // namespace worldgen
