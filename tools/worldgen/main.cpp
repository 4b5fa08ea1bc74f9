// melondrive_worldgen: writes the generated world (docs/world-generator.md) into a folder,
// or checks that the folder holds exactly what it would write.
//
//   melondrive_worldgen scenes/world           write every file
//   melondrive_worldgen --check scenes/world   exit 1, naming each file that differs
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/worldgen/world.h"

int main(int argc, char** argv) {
  bool check = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check")
      check = true;
    else if (dir.empty() && !a.empty() && a[0] != '-')
      dir = a;
    else {
      std::cerr << "usage: melondrive_worldgen [--check] DIR\n";
      return 2;
    }
  }
  if (dir.empty()) {
    std::cerr << "usage: melondrive_worldgen [--check] DIR\n";
    return 2;
  }
  int stale = 0;
  for (const worldgen::OutputFile& f : worldgen::generateWorld()) {
    const std::filesystem::path path = std::filesystem::path(dir) / f.name;
    const std::string text = worldgen::layout(f.content);
    if (check) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream have;
      if (in) have << in.rdbuf();
      if (!in || have.str() != text) {
        std::cerr << path.string() << ": not what the generator writes; run `melondrive_worldgen " << dir << "`\n";
        ++stale;
      }
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << path.string() << ": cannot be written\n";
      return 1;
    }
  }
  return stale ? 1 : 0;
}
