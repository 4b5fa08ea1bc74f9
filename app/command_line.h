// The command line of `melondrive`: its options and commands, their help, and the
// conventions every command keeps (docs/desktop.md, the man page dist/melondrive.6.in):
// an option written before a command is applied to it or refused, never ignored; an
// unknown option or command exits 2 with one line pointing at --help; a missing data
// folder is told naming MELONDRIVE_DATA; the runs in a window keep the log of the last run.
#pragma once

#include <ostream>
#include <string>

namespace app {

/// Exit code of a command line that cannot be understood (unknown option or command, bad value).
inline constexpr int kUsageError = 2;
/// Exit code when the program cannot start: the data folder is missing.
inline constexpr int kNoData = 1;

/// "melondrive VERSION (commit COMMIT)", what --version prints.
std::string versionLine();

/// Runs `melondrive` with these arguments (argv[0] is the program); returns the exit code.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace app
