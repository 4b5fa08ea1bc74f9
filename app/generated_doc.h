// Documents the program writes from its own tables (the component reference, the scene
// contract): printed, or compared with the checked-in copy so a test sees when it is stale.
#pragma once

#include <ostream>
#include <string>

namespace app {

/// Prints `text` on `out` when `checkFile` is empty; otherwise compares it with that file:
/// 0 when equal, 1 with a message naming the file and the `command` that writes it anew.
int printOrCheck(const std::string& text, const std::string& checkFile, const std::string& what,
                 const std::string& command, std::ostream& out, std::ostream& err);

}  // namespace app
