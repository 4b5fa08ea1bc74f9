// melondrive: with no command, the game in a window; `demo` runs the bundled demo scenario,
// `run` scenario scripts (headless, or with --render pictures), `replay` plays a recorded
// run back, `check-scenes` checks the shipped scenes. See README.md, docs/ and the man page.
#include <iostream>

#include "app/command_line.h"

int main(int argc, char** argv) { return app::runCommandLine(argc, argv, std::cout, std::cerr); }
