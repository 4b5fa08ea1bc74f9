/*
 * Drives a whole run: options are checked, all scripts are parsed, and then their steps run one
 * after another in a single Session. A failed expectation is only tallied by the session and the
 * run goes on, while an exception ends it at once with kRunError and no summary.
 */
#include "app/runner/runner.h"

#include <cmath>
#include <exception>

#include "app/runner/script.h"
#include "app/runner/script_error.h"
#include "app/runner/session.h"

namespace app {

namespace {
void printError(std::ostream& err, const std::string& place, const std::string& reason) {
  err << place << ": " << reason << "\n";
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
  // Every file is parsed before the session exists, so a bad last script stops the run before the
  // first one starts.
  std::vector<Script> scripts;
  for (const std::string& file : options.files) {
    try {
      scripts.push_back(loadScript(file));
    } catch (const ScriptError& e) {
      printError(err, scriptPlace(file, e.line(), e.label()), e.what());
      return kRunError;
    }
  }

  Session session(options, out, err);
  for (const Script& script : scripts) {
    try {
      session.beginScript(script.file);
    } catch (const std::exception& e) {
      printError(err, script.file, std::string("the program could not start: ") + e.what());
      return kRunError;
    }
    for (const Step& step : script.steps) {
      // Set before the step runs, because expect() and the echo of game errors take their place
      // from the session.
      session.at(step.line, step.label);
      // A block's line is told with its place and case, written as a comment after it.
      if (step.action)
        session.transcript().action(
            step.label.empty() ? step.text : step.text + "  # " + scriptPlace(script.file, step.line, step.label));
      try {
        step.run(session);
      } catch (const std::exception& e) {
        // Script faults and failures to open a scene or the store alike stop the run.
        printError(err, scriptPlace(script.file, step.line, step.label), e.what());
        return kRunError;
      }
    }
  }
  out << session.passed() << " passed, " << session.failed() << " failed\n";
  return session.failed() > 0 ? kRunFailed : kRunPassed;
}

}  // namespace app
