/*
 * Turns a Markdown table into a map from folder to permitted targets, then scans C++ sources for
 * quoted includes and tests each one against that map. Failures are collected as text instead of
 * stopping the run, so a single pass shows them together. The scan also builds a folder graph in
 * which forbidden includes count too, and each edge keeps the first include that made it. The
 * cycle search comes last because it needs the finished graph. Files are sorted before they are
 * read, so messages and examples keep the same order between runs.
 */
#include "architecture/include_rules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace mdtest {

bool IncludeRules::allows(const std::string& from, const std::string& to) const {
  if (from == to) return true;
  auto row = mayInclude.find(from);
  // A folder without a row may include only itself; checkIncludes reports the absent row
  // separately.
  if (row == mayInclude.end()) return false;
  for (const std::string& allowed : row->second) {
    if (allowed == to) return true;
    if (allowed.size() > 2 && allowed.compare(allowed.size() - 2, 2, "/*") == 0) {
      const std::string base = allowed.substr(0, allowed.size() - 2);
      if (to == base || to.rfind(base + "/", 0) == 0) return true;
    }
  }
  return false;
}

IncludeRules readIncludeRules(const fs::path& doc, std::vector<std::string>& problems) {
  IncludeRules rules;
  std::ifstream in(doc);
  if (!in) {
    problems.push_back(doc.string() + ": cannot be read");
    return rules;
  }
  // | `folder` | what it is | `a`, `b` |   (or — for nothing)
  const std::regex row(R"(^\|\s*`([^`]+)`\s*\|[^|]*\|\s*(.*?)\s*\|\s*$)");
  const std::regex name("`([^`]+)`");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Passes over the heading, the dashes below it and ordinary prose, so that only lines opening
    // with a backticked folder are held to the row pattern.
    if (line.rfind("| `", 0) != 0) continue;
    std::smatch m;
    const std::string where = doc.string() + ":" + std::to_string(number);
    if (!std::regex_match(line, m, row)) {
      problems.push_back(where + ": a table row is not | `folder` | what it is | may include |");
      continue;
    }
    const std::string folder = m[1];
    // A repeated row is reported, yet its names still join the first row's list, since both use
    // the same map entry.
    if (rules.mayInclude.count(folder)) problems.push_back(where + ": folder '" + folder + "' has a second row");
    std::vector<std::string>& allowed = rules.mayInclude[folder];
    const std::string list = m[2];
    for (auto it = std::sregex_iterator(list.begin(), list.end(), name); it != std::sregex_iterator(); ++it)
      allowed.push_back((*it)[1]);
    // An empty list counts only when the cell is exactly the dash, so a forgotten cell is not
    // taken for "may include nothing".
    if (allowed.empty() && list != "—")
      problems.push_back(where + ": '" + folder + "' may include neither folders in backticks nor — (nothing)");
  }
  if (rules.mayInclude.empty()) problems.push_back(doc.string() + ": no folder table found");
  return rules;
}

namespace {

struct Edge {
  std::string example;  // the first include that makes it, "file:line includes path"
};

// `lib/base/a.h` gives `lib/base`, with forward slashes on every platform so that it equals the
// table's spelling.
std::string folderOf(const fs::path& relative) {
  return relative.parent_path().generic_string();
}

// Every cycle's folders, each found once from its smallest folder.
void findCycles(const std::map<std::string, std::map<std::string, Edge>>& graph, std::vector<std::string>& problems) {
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::set<std::set<std::string>> reported;
  // Depth-first walk. An edge to a folder still on the path closes a cycle made of the path from
  // that folder onward: with a, b, c on the path and an edge c -> b, the members are b and c.
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    auto out = graph.find(folder);
    if (out != graph.end()) {
      for (const auto& [to, edge] : out->second) {
        if (state[to] == 1) {
          auto start = std::find(path.begin(), path.end(), to);
          // Sets ignore order, so two loops through the same folders are reported once.
          std::set<std::string> members(start, path.end());
          if (!reported.insert(members).second) continue;
          std::string text = "a cycle between folders:";
          for (auto it = start; it != path.end(); ++it) {
            // The last member's edge leads back to `to`. The lookups below cannot fail, because
            // each pair printed is an edge the walk has followed.
            const std::string& next = (it + 1 == path.end()) ? to : *(it + 1);
            text += "\n  " + *it + " -> " + next + " (" + graph.at(*it).at(next).example + ")";
          }
          problems.push_back(text);
        } else if (state[to] == 0) {
          visit(to);
        }
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [folder, edges] : graph)
    if (state[folder] == 0) visit(folder);
}

}  // namespace

std::vector<std::string> checkIncludes(const fs::path& sourceRoot, const std::vector<std::string>& roots,
                                       const IncludeRules& rules) {
  std::vector<std::string> problems;
  std::map<std::string, std::map<std::string, Edge>> graph;
  std::set<std::string> folders;
  std::vector<fs::path> files;
  for (const std::string& root : roots) {
    if (!fs::is_directory(sourceRoot / root)) {
      problems.push_back((sourceRoot / root).string() + ": no such folder");
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot / root)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  // Angle-bracket includes do not match, which leaves system and library headers out of the check.
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const fs::path& file : files) {
    const fs::path relative = fs::relative(file, sourceRoot);
    const std::string from = folderOf(relative);
    // The insert succeeds only for a folder's first file, so a missing row is reported once and
    // not for each file.
    if (folders.insert(from).second && !rules.mayInclude.count(from))
      problems.push_back(relative.generic_string() + ": its folder '" + from + "' has no row in the table");
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string where = relative.generic_string() + ":" + std::to_string(number);
      const std::string target = m[1];
      fs::path resolved;
      if (fs::exists(sourceRoot / target)) {
        resolved = fs::path(target);
      } else if (fs::exists(file.parent_path() / target)) {
        // Resolves `..` first: `../base/a.h` included from `lib/mid` must become `lib/base`, as a
        // path still holding `..` would match no row.
        resolved = fs::relative(fs::weakly_canonical(file.parent_path() / target), fs::weakly_canonical(sourceRoot));
      } else {
        problems.push_back(where + ": includes \"" + target + "\", which is not in the source tree");
        continue;
      }
      const std::string to = folderOf(resolved);
      if (to == from) continue;
      if (!rules.allows(from, to))
        problems.push_back(where + ": includes \"" + target + "\", but '" + from + "' may not include '" + to + "'");
      // Reached for forbidden includes as well, so they can take part in a reported cycle.
      // try_emplace leaves an earlier example in place.
      graph[from].try_emplace(to, Edge{where + " includes " + target});
    }
  }
  for (const auto& [folder, allowed] : rules.mayInclude)
    if (!folders.count(folder)) {
      // A row for a folder inside the checked roots that holds no source is stale.
      for (const std::string& root : roots)
        if (folder == root || folder.rfind(root + "/", 0) == 0) {
          problems.push_back("the table's folder '" + folder + "' holds no source file");
          break;
        }
    }
  findCycles(graph, problems);
  return problems;
}

}  // namespace mdtest
