/*
 * Runs scenario scripts in order and turns the outcome into an exit code. Options are checked and
 * all scripts loaded before the Session exists, so a malformed file ends the run before any step
 * executes. One Session serves all scripts, with beginScript called ahead of each script's steps.
 * An exception from a step ends the run at once, while failed expectations are counted and decide
 * the code at the end.
 */
#include "app/runner/runner.h"

#include <cmath>
#include <exception>

#include "app/runner/script.h"
#include "app/runner/script_error.h"
#include "app/runner/session.h"

namespace app {

namespace {
void printError(std::ostream& err, const std::string& file, int line, const std::string& reason) {
  err << file;
  if (line > 0) err << ":" << line;
  err << ": " << reason << "\n";
}
}  // namespace

int runScenarios(const RunOptions& options, std::ostream& out, std::ostream& err) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(options.fps >= kMinFps && options.fps <= kMaxFps)) {
    err << "--fps must be a number from " << kMinFps << " to " << kMaxFps << "\n";
    return kRunError;
  }
  if (options.files.empty()) {
    err << "no scenario files given\n";
    return kRunError;
  }
  std::vector<Script> scripts;
  for (const std::string& file : options.files) {
    try {
      scripts.push_back(loadScript(file));
    } catch (const ScriptError& e) {
      printError(err, file, e.line(), e.what());
      return kRunError;
    }
  }

  Session session(options, out, err);
  for (const Script& script : scripts) {
    try {
      session.beginScript(script.file);
    } catch (const std::exception& e) {
      printError(err, script.file, 0, std::string("the program could not start: ") + e.what());
      return kRunError;
    }
    for (const Step& step : script.steps) {
      session.at(step.line);
      if (step.action) session.transcript().action(step.text);
      try {
        step.run(session);
      } catch (const std::exception& e) {
        // Script faults and failures to open a scene or the store alike stop the run.
        printError(err, script.file, step.line, e.what());
        return kRunError;
      }
    }
  }
  out << session.passed() << " passed, " << session.failed() << " failed\n";
  return session.failed() > 0 ? kRunFailed : kRunPassed;
}

}  // namespace app
