/*
 * Turns the words of one script line into a Step and holds small parsing helpers that the command
 * families share. parseStep() finds the table entry by name, passes it the remaining words with
 * its usage text, and stores the closure it gets back. That closure does its work later, when it
 * is called with a Session.
 */
#include "app/runner/commands.h"

#include "app/runner/command_table.h"
#include "app/runner/script_error.h"
#include "app/runner/tokenizer.h"
#include "app/runner/values.h"

namespace app {

void Args::expectCount(std::size_t min, std::size_t max) const {
  if (words.size() < min || words.size() > max) throw ScriptError("usage: " + usage);
}

std::pair<std::string, std::string> splitMember(const std::string& text, const char* what) {
  // The first dot splits, so "A.b.c" gives "A" and "b.c". Both parts must be non-empty: ".b" and
  // "A." are refused.
  const auto dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
    throw ScriptError("'" + text + "' must be written " + what);
  return {text.substr(0, dot), text.substr(dot + 1)};
}

int32_t parseCount(const std::string& text) {
  const int32_t n = parseInt(text);
  if (n < 0) throw ScriptError("'" + text + "' must not be negative");
  return n;
}

std::string times(long n) { return std::to_string(n) + (n == 1 ? " time" : " times"); }

namespace {
// The result points into `table`, so the table must outlive it. With duplicate names the first
// entry wins.
const CommandDef* findIn(const std::vector<CommandDef>& table, const std::string& name) {
  for (const CommandDef& d : table)
    if (name == d.name) return &d;
  return nullptr;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + quoteWord(w);
  return text;
}
}  // namespace

Step parseStep(const std::vector<std::string>& words) {
  if (words.empty()) throw ScriptError("empty command");
  const CommandDef* def = nullptr;
  // How many leading words name the command. "expect shown Door yes" skips two and leaves "Door
  // yes"; "press Door" skips one.
  std::size_t skip = 1;
  if (words[0] == "expect") {
    if (words.size() < 2) throw ScriptError("expect what? (text, shown, pressable, store, field, log, count, ...)");
    def = findIn(expectCommands(), words[1]);
    if (!def) throw ScriptError("unknown expectation 'expect " + words[1] + "'");
    skip = 2;
  } else {
    def = findIn(actionCommands(), words[0]);
    if (!def) def = findIn(inputCommands(), words[0]);
    if (!def) throw ScriptError("unknown command '" + words[0] + "'");
  }
  Args args{std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(skip), words.end()), def->usage};
  Step step;
  step.text = joined(words);
  step.action = def->action;
  // The parser may throw, and then no Step is returned. `line` keeps its 0, as the words carry no
  // line number.
  step.run = def->parse(args);
  return step;
}

}  // namespace app
