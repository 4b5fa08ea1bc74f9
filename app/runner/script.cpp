/*
 * Turns scenario text into steps, one line at a time. The text passes from loadScript() to
 * parseScript(), where tokenize() splits a line and parseStep() makes a step of its words. The
 * first fault ends the parse.
 */
#include "app/runner/script.h"

#include <sstream>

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
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so a step keeps its line in the file.
    ++number;
    try {
      const auto words = tokenize(line);
      if (words.empty()) continue;
      Step step = parseStep(words);
      step.line = number;
      script.steps.push_back(std::move(step));
    } catch (const ScriptError& e) {
      throw ScriptError(e.what(), number);
    }
  }
  return script;
}

}  // namespace app
