// What this program is: its version (set once, in the top CMakeLists.txt) and the commit
// it was built from (read from git at build time; "unknown" outside a git checkout).
#pragma once

namespace app {

/// The version, as in `melondrive --version` and the package name.
const char* buildVersion();
/// The commit the program was built from, with "-dirty" when the tree had changes.
const char* buildCommit();

}  // namespace app
