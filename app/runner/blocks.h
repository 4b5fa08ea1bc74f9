// `for` blocks of a scenario script: lines run once for each case of a table, expanded as
// the script is read, so each resulting step keeps its line in the file and names its case.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace app {

/// Blocks inside blocks at most this deep.
inline constexpr int kMaxBlockDepth = 8;
/// The most lines the blocks of one script may expand to, all cases together.
inline constexpr long kMaxExpandedLines = 100000;
/// The most characters the blocks of one script may write (each word counts one more), so
/// long values put in many times cannot make a small script huge.
inline constexpr std::size_t kMaxExpandedChars = 16u << 20;
/// A case named in messages is cut to this many characters.
inline constexpr std::size_t kMaxLabelChars = 120;

/// A command line as it will run: its number in the file, its words (a block's variables
/// put in) and the case it runs in ("VEHICLE=3"; empty outside blocks).
struct ExpandedLine {
  int number = 0;
  std::vector<std::string> words;
  std::string label;
};

class BlockReader {
 public:
  /// `emit` receives every command line in file order, a block's once per case.
  explicit BlockReader(std::function<void(const ExpandedLine&)> emit);
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  /// Takes the next line that has words; throws ScriptError (with the line of a block's `for`
  /// when the fault is the block's).
  void add(int number, std::vector<std::string> words);
  /// The end of the script: throws ScriptError for a block left without its `end`.
  void finish();

 private:
  struct Block;
  void openBlock(int number, const std::vector<std::string>& words);
  void closeBlock(int number);
  long countLines(const Block& block) const;
  void expand(const Block& block, const std::string& label);
  std::string substitute(const std::string& word, bool counted);

  std::function<void(const ExpandedLine&)> emit_;
  std::vector<std::unique_ptr<Block>> open_;  // the blocks being read, innermost last
  std::map<std::string, int> openNames_;      // names the open blocks set, and their lines
  std::unordered_map<std::string, std::string> values_;  // while expanding: each name's value
  long expandedLines_ = 0;
  std::size_t expandedChars_ = 0;
};

}  // namespace app
