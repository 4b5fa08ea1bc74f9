// Checks every scene of a build list without running any component code.
#pragma once

#include <ostream>
#include <string>

namespace app {

/// Checks each scene of `<dir>/build.json` in order, its files and then its scene contract
/// (docs/scene-contract.md): "ok: <file>" on `out` per sound scene; at the first fault
/// prints its message (naming the file) on `err` and returns 1.
int checkScenes(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace app
