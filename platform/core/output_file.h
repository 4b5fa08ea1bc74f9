// Files the program writes (the progress store and its companions, the state dump,
// replays, screenshots): only a regular file, or nothing yet, in a folder the program may
// write. Anything else (a device such as /dev/null, a FIFO, a socket, a folder) is refused
// before it is opened, so nothing is renamed over it and no start blocks on it.
#pragma once

#include <string>

namespace md {

/// What stands at `path` when it is neither a regular file nor absent ("a character
/// device", "a FIFO", ...), links followed; "" when it is one of those two.
std::string specialFileKind(const std::string& path);

/// Why `path` may not be written: not a regular file, a missing or read-only folder; "" when it may.
std::string outputFileProblem(const std::string& path);

/// Throws std::runtime_error "<path>: cannot be written (<what>): <problem>" when it may not be written.
void requireOutputFile(const std::string& path, const std::string& what);

}  // namespace md
