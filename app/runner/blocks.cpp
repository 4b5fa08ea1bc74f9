/*
 * Expands the `for` blocks of a script into plain command lines while the script is read. Lines
 * outside a block go straight to emit_; lines inside are kept in a tree of Blocks, with their
 * variable names checked, until the outermost `end`. That `end` counts the lines to come against
 * the limit, then walks the tree once per case, putting values in and emitting. open_ and
 * openNames_ serve the reading, values_ the expansion, and the line and character totals run on
 * across all blocks. Lines must be added in file order, with finish() after the last.
 */
#include "app/runner/blocks.h"

#include <algorithm>
#include <set>

#include "app/runner/script_error.h"
#include "app/runner/tokenizer.h"

namespace app {

struct BlockReader::Block {
  // For a nested block, number is the line of its `end` and words stays empty.
  struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::unique_ptr<Block> block;  // set for a block inside this one
  };
  int number = 0;
  std::vector<std::string> names;
  // Stored row by row: 2 names with 6 values make 3 cases, case k taking values 2k and 2k + 1.
  std::vector<std::string> values;  // as written: they may use an enclosing block's variables
  std::vector<Line> body;
};

namespace {

constexpr const char* kForUsage = "usage: for NAME... in VALUE...";

bool isName(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string inGroups(std::size_t n) {
  switch (n) {
    case 2: return "twos";
    case 3: return "threes";
    case 4: return "fours";
    default: return "groups of " + std::to_string(n);
  }
}

// Appends to a case's label, cut at kMaxLabelChars so that every message stays short.
void appendLabel(std::string& label, const std::string& text) {
  // A label already cut is exactly at the limit, so it takes no more text and keeps its single
  // '...'.
  if (label.size() >= kMaxLabelChars) return;
  label += text;
  if (label.size() > kMaxLabelChars) {
    label.resize(kMaxLabelChars - 3);
    label += "...";
  }
}

}  // namespace

BlockReader::BlockReader(std::function<void(const ExpandedLine&)> emit) : emit_(std::move(emit)) {}
// Defined here, where Block is complete, because open_ must be able to delete its blocks.
BlockReader::~BlockReader() = default;

// ${NAME} replaced by its value, $${ kept as a plain ${; values are put in as they stand,
// never read again, so a value holding ${ stays as it is. While reading (not `counted`)
// it only checks that each name is set by an open block.
std::string BlockReader::substitute(const std::string& word, bool counted) {
  std::string out;
  std::size_t i = 0;
  // Charged before the text is appended, so the output stops growing at the limit instead of being
  // measured afterwards.
  auto charge = [&](std::size_t n) {
    if (counted && (expandedChars_ += n) > kMaxExpandedChars)
      throw ScriptError("the blocks of this script would write more than " + std::to_string(kMaxExpandedChars) +
                        " characters");
  };
  // One for the word itself, so that even empty words use up the allowance.
  charge(1);
  while (i < word.size()) {
    // Must be tested before the plain copy below, which would take the first $ alone and then read
    // the remaining ${ as a variable. $${A} comes out as ${A}.
    if (word.compare(i, 3, "$${") == 0) {
      charge(2);
      out += "${";
      i += 3;
      continue;
    }
    if (word.compare(i, 2, "${") != 0) {
      charge(1);
      out += word[i++];
      continue;
    }
    const std::size_t close = word.find('}', i + 2);
    if (close == std::string::npos) throw ScriptError("'" + word + "': '${' has no closing '}'");
    const std::string name = word.substr(i + 2, close - i - 2);
    i = close + 1;
    if (counted) {
      const std::string& value = values_.at(name);  // checked when the line was read
      charge(value.size());
      out += value;
      continue;
    }
    if (openNames_.count(name)) continue;
    std::string known;
    int listed = 0;
    for (const auto& [n, line] : openNames_) {
      if (++listed > 8) {
        known += ", ...";
        break;
      }
      known += (known.empty() ? "" : ", ") + n;
    }
    throw ScriptError("unknown variable ${" + name + "}: " +
                      (known.empty() ? "no block around this line sets one" : "the blocks around this line set " + known) +
                      " (write $${ for a plain ${)");
  }
  return out;
}

void BlockReader::add(int number, std::vector<std::string> words) {
  if (words.empty()) return;
  if (words[0] == "for") return openBlock(number, words);
  if (words[0] == "end") {
    if (words.size() != 1) throw ScriptError("usage: end (it closes the last 'for' block)");
    return closeBlock(number);
  }
  // Outside blocks words pass untouched: a ${ there is neither checked nor replaced.
  if (open_.empty()) return emit_({number, std::move(words), ""});
  // Called for its check alone and the result dropped, so an unknown name is reported at the line
  // that uses it.
  for (const std::string& w : words) substitute(w, false);
  open_.back()->body.push_back({number, std::move(words), nullptr});
}

void BlockReader::openBlock(int number, const std::vector<std::string>& words) {
  if (static_cast<int>(open_.size()) >= kMaxBlockDepth)
    throw ScriptError("blocks nest at most " + std::to_string(kMaxBlockDepth) + " deep");
  // The first 'in' ends the names, and later ones are values: 'for A in in out' has the cases in
  // and out.
  const auto in = std::find(words.begin() + 1, words.end(), "in");
  if (in == words.end() || in == words.begin() + 1) throw ScriptError(kForUsage);
  auto block = std::make_unique<Block>();
  block->number = number;
  std::set<std::string> seen;
  for (auto w = words.begin() + 1; w != in; ++w) {
    if (!isName(*w))
      throw ScriptError("'" + *w + "' cannot name a variable: letters, digits and _, not starting with a digit");
    if (!seen.insert(*w).second) throw ScriptError("variable " + *w + " is named twice");
    // With no name set twice among nested blocks, closing or finishing a block can simply erase
    // its names; there is no outer value to restore.
    if (const auto outer = openNames_.find(*w); outer != openNames_.end())
      throw ScriptError("variable " + *w + " is already set by the block at line " + std::to_string(outer->second));
    block->names.push_back(*w);
  }
  block->values.assign(in + 1, words.end());
  // Runs before this block's own names are registered, so a value may use an outer variable but
  // not one of the same `for`.
  for (const std::string& v : block->values) substitute(v, false);  // names the open blocks set
  const std::size_t n = block->names.size();
  // Tested separately because zero values would pass the remainder check that follows.
  if (block->values.empty()) throw ScriptError("'for' has no values after 'in': a block needs at least one case");
  if (block->values.size() % n != 0)
    throw ScriptError("'for' takes its values in " + inGroups(n) + " (one for each of its " + std::to_string(n) +
                      " variables): " + std::to_string(block->values.size()) + " values leave " +
                      std::to_string(block->values.size() % n) + " over");
  for (const std::string& name : block->names) openNames_[name] = number;
  open_.push_back(std::move(block));
}

void BlockReader::closeBlock(int number) {
  if (open_.empty()) throw ScriptError("'end' without a 'for' block to close");
  std::unique_ptr<Block> block = std::move(open_.back());
  open_.pop_back();
  for (const std::string& name : block->names) openNames_.erase(name);
  // Every block runs a line in each case, so the count of lines bounds all the work.
  if (block->body.empty()) throw ScriptError("this 'for' block has no lines to run", block->number);
  if (!open_.empty()) {
    // A nested block is only stored, since its values may differ with each outer case; the
    // outermost `end` expands it.
    open_.back()->body.push_back({number, {}, std::move(block)});
    return;
  }
  // Counted before anything is emitted, so a block over the limit runs none of its lines.
  const long lines = countLines(*block);
  const std::string most = std::to_string(kMaxExpandedLines);
  if (lines > kMaxExpandedLines)
    throw ScriptError("this block would run more than " + most + " lines, the most a script's blocks may run",
                      block->number);
  if (expandedLines_ + lines > kMaxExpandedLines)
    throw ScriptError("this block would take the lines the script's blocks run past " + most + " (it runs " +
                          std::to_string(lines) + ", the blocks before it " + std::to_string(expandedLines_) + ")",
                      block->number);
  expandedLines_ += lines;
  try {
    expand(*block, "");
  } catch (...) {
    // A throw midway leaves variables set; they are dropped so that they cannot outlive the failed
    // block.
    values_.clear();
    throw;
  }
}

void BlockReader::finish() {
  if (!open_.empty()) throw ScriptError("this 'for' block has no 'end'", open_.back()->number);
}

long BlockReader::countLines(const Block& block) const {
  long perCase = 0;
  for (const auto& line : block.body) {
    perCase += line.block ? countLines(*line.block) : 1;
    if (perCase > kMaxExpandedLines) break;
  }
  // perCase is at least 1, since closeBlock refuses an empty body. With 3 lines a case the limit
  // below is 100001 / 3 = 33333 cases, and one more returns 100001.
  const long cases = static_cast<long>(block.values.size() / block.names.size());
  // Kept just past the limit, so no product overflows.
  if (cases > (kMaxExpandedLines + 1) / perCase) return kMaxExpandedLines + 1;
  return std::min(cases * perCase, kMaxExpandedLines + 1);
}

void BlockReader::expand(const Block& block, const std::string& label) {
  // A fault of the expansion itself names the line being written and its case.
  auto put = [this](const std::string& word, int number, const std::string& where) {
    try {
      return substitute(word, true);
    } catch (const ScriptError& e) {
      throw ScriptError(e.what(), number, where);
    }
  };
  std::vector<std::string> values;
  values.reserve(block.values.size());
  // The block's own values are resolved first, from the outer variables of the current case, so a
  // nested block gets fresh values each time it is expanded.
  for (const std::string& v : block.values) values.push_back(put(v, block.number, label));
  const std::size_t n = block.names.size();
  // Steps one case at a time: names A B with values 1 2 3 4 run once with A=1 B=2 and once with
  // A=3 B=4.
  for (std::size_t first = 0; first < values.size(); first += n) {
    std::string caseLabel = label;
    for (std::size_t i = 0; i < n; ++i) {
      values_[block.names[i]] = values[first + i];
      appendLabel(caseLabel, (caseLabel.empty() ? "" : " ") + block.names[i] + "=");
      appendLabel(caseLabel, quoteWord(values[first + i].substr(0, kMaxLabelChars)));
    }
    for (const auto& line : block.body) {
      if (line.block) {
        expand(*line.block, caseLabel);
        continue;
      }
      ExpandedLine out{line.number, {}, caseLabel};
      out.words.reserve(line.words.size());
      for (const std::string& w : line.words) out.words.push_back(put(w, line.number, caseLabel));
      emit_(out);
    }
  }
  for (const std::string& name : block.names) values_.erase(name);
}

}  // namespace app
