// A scenario file read and parsed whole before anything runs, so a malformed line is
// reported without running the lines above it.
#pragma once

#include <string>
#include <vector>

#include "app/runner/commands.h"

namespace app {

struct Script {
  std::string file;
  std::vector<Step> steps;
};

/// Reads and parses `file`; throws ScriptError carrying the line (0: the file itself).
Script loadScript(const std::string& file);

/// Parses scenario text; `file` is only kept for messages.
Script parseScript(const std::string& file, const std::string& text);

}  // namespace app
