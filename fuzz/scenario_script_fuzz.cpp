// Fuzz target: a scenario script. Every input is parsed; one that parses and asks for
// little running (few frames, program starts and scenes opened) is then run against
// the shipped scenes, as `melondrive run` would, so its values reach the objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/runner/script.h"
#include "app/runner/script_error.h"
#include "app/runner/session.h"
#include "app/runner/tokenizer.h"
#include "app/runner/values.h"
#include "fuzz/fuzz_support.h"

namespace {

// Beyond these a script is only parsed: running it would be slow, not wrong.
constexpr double kMaxFrames = 1000;
constexpr int kMaxStarts = 8;  // program starts and scenes opened by the script

bool cheapToRun(const app::Script& script) {
  double frames = 0;
  int starts = 1;
  for (const app::Step& step : script.steps) {
    const auto words = app::tokenize(step.text);
    if (words.empty()) continue;
    try {
      if (words[0] == "frames" && words.size() == 2) frames += app::parseNumber(words[1]);
      if (words[0] == "seconds" && words.size() == 2) frames += app::parseNumber(words[1]) * 60;
    } catch (const app::ScriptError&) {
      return false;
    }
    if (words[0] == "restart" || words[0] == "open") ++starts;
  }
  return frames <= kMaxFrames && starts <= kMaxStarts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool dataSet = [] { return setenv("MELONDRIVE_DATA", fuzz::sourceDir().c_str(), 1) == 0; }();
  (void)dataSet;
  app::Script script;
  try {
    script = app::parseScript("fuzz.scn", std::string(reinterpret_cast<const char*>(data), size));
  } catch (const app::ScriptError&) {
    return 0;
  }
  if (!cheapToRun(script)) return 0;
  app::RunOptions options;
  std::ostringstream out, err;
  app::Session session(options, out, err);
  session.beginScript(script.file);
  for (const app::Step& step : script.steps) {
    session.at(step.line, step.label);
    try {
      step.run(session);
    } catch (const std::exception&) {
      return 0;  // the runner stops the run here too, reporting the line
    }
  }
  return 0;
}
