// Putting the generated files in a folder, or checking that the folder holds them as the
// generator writes them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/worldgen/world.h"

namespace worldgen {

/// Writes every file under `dir`; returns 0, or 1 after naming the file that cannot be written.
int writeFiles(const std::vector<OutputFile>& files, const std::string& dir, std::ostream& err);

/// Names on `err` each file under `dir` that is missing, unreadable or not as generated,
/// one line each; returns 1 when there is any, else 0.
int checkFiles(const std::vector<OutputFile>& files, const std::string& dir, std::ostream& err);

}  // namespace worldgen
