#include "app/runner/blocks.h"

#include <algorithm>

#include "app/runner/script_error.h"
#include "app/runner/tokenizer.h"

namespace app {

struct BlockReader::Block {
  struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::unique_ptr<Block> block;  // set for a block inside this one
  };
  int number = 0;
  std::vector<std::string> names;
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

std::string inWords(std::size_t n) {
  switch (n) {
    case 2: return "twos";
    case 3: return "threes";
    case 4: return "fours";
    default: return "groups of " + std::to_string(n);
  }
}

}  // namespace

BlockReader::BlockReader(std::function<void(const ExpandedLine&)> emit) : emit_(std::move(emit)) {}
BlockReader::~BlockReader() = default;

std::vector<BlockReader::Variable> BlockReader::openNames() const {
  std::vector<Variable> vars;
  for (const auto& b : open_)
    for (const auto& n : b->names) vars.push_back({n, ""});
  return vars;
}

namespace {

// ${NAME} replaced by its value, $${ kept as a plain ${; values are put in as they stand,
// never read again, so a value holding ${ stays as it is.
template <class Vars>
std::string substitute(const std::string& word, const Vars& vars) {
  std::string out;
  std::size_t i = 0;
  while (i < word.size()) {
    if (word.compare(i, 3, "$${") == 0) {
      out += "${";
      i += 3;
      continue;
    }
    if (word.compare(i, 2, "${") != 0) {
      out += word[i++];
      continue;
    }
    const std::size_t close = word.find('}', i + 2);
    if (close == std::string::npos) throw ScriptError("'" + word + "': '${' has no closing '}'");
    const std::string name = word.substr(i + 2, close - i - 2);
    const auto it = std::find_if(vars.begin(), vars.end(), [&](const auto& v) { return v.name == name; });
    if (it == vars.end()) {
      std::string known;
      for (const auto& v : vars) known += (known.empty() ? "" : ", ") + v.name;
      throw ScriptError("unknown variable ${" + name + "}: " +
                        (known.empty() ? "no block around this line sets one" : "the blocks around this line set " + known) +
                        " (write $${ for a plain ${)");
    }
    out += it->value;
    i = close + 1;
  }
  return out;
}

}  // namespace

void BlockReader::add(int number, std::vector<std::string> words) {
  if (words.empty()) return;
  if (words[0] == "for") {
    if (static_cast<int>(open_.size()) >= kMaxBlockDepth)
      throw ScriptError("blocks nest at most " + std::to_string(kMaxBlockDepth) + " deep");
    const auto in = std::find(words.begin() + 1, words.end(), "in");
    if (in == words.end() || in == words.begin() + 1) throw ScriptError(kForUsage);
    auto block = std::make_unique<Block>();
    block->number = number;
    const std::vector<Variable> outer = openNames();
    for (auto w = words.begin() + 1; w != in; ++w) {
      if (!isName(*w))
        throw ScriptError("'" + *w + "' cannot name a variable: letters, digits and _, not starting with a digit");
      if (std::find(block->names.begin(), block->names.end(), *w) != block->names.end())
        throw ScriptError("variable " + *w + " is named twice");
      for (const auto& b : open_)
        if (std::find(b->names.begin(), b->names.end(), *w) != b->names.end())
          throw ScriptError("variable " + *w + " is already set by the block at line " + std::to_string(b->number));
      block->names.push_back(*w);
    }
    block->values.assign(in + 1, words.end());
    for (const std::string& v : block->values) substitute(v, outer);  // unknown names are found now
    const std::size_t n = block->names.size();
    if (block->values.empty()) throw ScriptError("'for' has no values after 'in': a block needs at least one case");
    if (block->values.size() % n != 0)
      throw ScriptError("'for' takes its values in " + inWords(n) + " (one for each of its " + std::to_string(n) +
                        " variables): " + std::to_string(block->values.size()) + " values leave " +
                        std::to_string(block->values.size() % n) + " over");
    open_.push_back(std::move(block));
    return;
  }
  if (words[0] == "end") {
    if (words.size() != 1) throw ScriptError("usage: end (it closes the last 'for' block)");
    if (open_.empty()) throw ScriptError("'end' without a 'for' block to close");
    std::unique_ptr<Block> block = std::move(open_.back());
    open_.pop_back();
    if (!open_.empty()) {
      open_.back()->body.push_back({number, {}, std::move(block)});
      return;
    }
    const long lines = countLines(*block);
    const std::string most = std::to_string(kMaxExpandedLines);
    if (lines > kMaxExpandedLines)
      throw ScriptError("this block would run more than " + most + " lines, the most a script's blocks may run",
                        block->number);
    if (expanded_ + lines > kMaxExpandedLines)
      throw ScriptError("this block would take the lines the script's blocks run past " + most + " (it runs " +
                            std::to_string(lines) + ", the blocks before it " + std::to_string(expanded_) + ")",
                        block->number);
    expanded_ += lines;
    expand(*block, {}, "");
    return;
  }
  if (open_.empty()) {
    emit_({number, std::move(words), ""});
    return;
  }
  const std::vector<Variable> names = openNames();
  for (const std::string& w : words) substitute(w, names);
  open_.back()->body.push_back({number, std::move(words), nullptr});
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
  const long cases = static_cast<long>(block.values.size() / block.names.size());
  // Kept just past the limit, so no product overflows.
  if (perCase > 0 && cases > (kMaxExpandedLines + 1) / perCase) return kMaxExpandedLines + 1;
  return std::min(cases * perCase, kMaxExpandedLines + 1);
}

void BlockReader::expand(const Block& block, std::vector<Variable> vars, const std::string& label) {
  std::vector<std::string> values;
  for (const std::string& v : block.values) values.push_back(substitute(v, vars));
  const std::size_t n = block.names.size();
  const std::size_t outer = vars.size();
  for (std::size_t first = 0; first < values.size(); first += n) {
    vars.resize(outer);
    std::string caseLabel = label;
    for (std::size_t i = 0; i < n; ++i) {
      vars.push_back({block.names[i], values[first + i]});
      caseLabel += (caseLabel.empty() ? "" : " ") + block.names[i] + "=" + quoteWord(values[first + i]);
    }
    for (const auto& line : block.body) {
      if (line.block) {
        expand(*line.block, vars, caseLabel);
        continue;
      }
      ExpandedLine out{line.number, {}, caseLabel};
      for (const std::string& w : line.words) out.words.push_back(substitute(w, vars));
      emit_(out);
    }
  }
}

}  // namespace app
