// The folder rules of docs/architecture.md, read from its table, and a check of a source
// tree's #include lines against them: includes the table does not allow, folders it does
// not name, and cycles between folders.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mdtest {

/// Each folder's row: the folders its files may include ("x/*" is x and all inside it).
struct IncludeRules {
  std::map<std::string, std::vector<std::string>> mayInclude;
  /// True when `from` may include a file of `to` (its own folder always).
  bool allows(const std::string& from, const std::string& to) const;
};

/// Reads the table of an architecture document; a malformed row is a problem naming its line.
IncludeRules readIncludeRules(const std::filesystem::path& doc, std::vector<std::string>& problems);

/// Checks every .h and .cpp under `roots` (folders of `sourceRoot`) and returns the problems,
/// each naming the file and line, or the folders of a cycle.
std::vector<std::string> checkIncludes(const std::filesystem::path& sourceRoot, const std::vector<std::string>& roots,
                                       const IncludeRules& rules);

}  // namespace mdtest
