/*
 * Turns scenario text into a list of steps. Each line is tokenized and handed to a BlockReader,
 * which calls back with expanded lines, and the callback parses each into a Step carrying its line
 * and label.
 */
#include "app/runner/script.h"

#include <sstream>

#include "app/runner/blocks.h"
#include "app/runner/script_error.h"
#include "app/runner/tokenizer.h"
#include "platform/core/input_file.h"

namespace app {

Script loadScript(const std::string& file) {
  std::string text;
  try {
    text = md::readInputFile(file, "scenario file", md::kMaxDataFileBytes);
  } catch (const md::InputError& e) {
    throw ScriptError(e.reason());
  }
  return parseScript(file, text);
}

Script parseScript(const std::string& file, const std::string& text) {
  Script script;
  script.file = file;
  BlockReader blocks([&script](const ExpandedLine& line) {
    try {
      Step step = parseStep(line.words);
      step.line = line.number;
      step.label = line.label;
      script.steps.push_back(std::move(step));
    } catch (const ScriptError& e) {
      throw ScriptError(e.what(), line.number, line.label);
    }
  });
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    try {
      blocks.add(number, tokenize(line));
    } catch (const ScriptError& e) {
      // A fault that already carries a line keeps it, since an expanded line can differ from the
      // one just read.
      throw ScriptError(e.what(), e.line() > 0 ? e.line() : number, e.label());
    }
  }
  blocks.finish();
  return script;
}

}  // namespace app
