// melondrive_worldgen: writes the generated world (docs/world-generator.md) into a folder,
// or checks that the folder holds exactly what it would write.
//
//   melondrive_worldgen scenes/world           write every file
//   melondrive_worldgen --check scenes/world   exit 1, naming each file missing or different
#include <iostream>
#include <string>

#include "tools/worldgen/output.h"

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
      std::cerr << "melondrive_worldgen: unexpected argument '" << a << "'; usage: melondrive_worldgen [--check] DIR\n";
      return 2;
    }
  }
  if (dir.empty()) {
    std::cerr << "melondrive_worldgen: no folder given; usage: melondrive_worldgen [--check] DIR\n";
    return 2;
  }
  const std::vector<worldgen::OutputFile> files = worldgen::generateWorld();
  return check ? worldgen::checkFiles(files, dir, std::cerr) : worldgen::writeFiles(files, dir, std::cerr);
}
