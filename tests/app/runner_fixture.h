// Runs scenario text through the runner on the fixture data (tests/fixtures/runner), in a
// scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/runner.h"
#include "support/temp_dir.h"

namespace mdtest {

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("MELONDRIVE_DATA")) oldData_ = old;
    setenv("MELONDRIVE_DATA", MD_TEST_DIR "/fixtures/runner", 1);
    // A folder of its own: the same test may run at once in another build tree.
    scratch_.emplace();
    dir_ = scratch_->path();
  }
  void TearDown() override {
    if (oldData_)
      setenv("MELONDRIVE_DATA", oldData_->c_str(), 1);
    else
      unsetenv("MELONDRIVE_DATA");
    scratch_.reset();
  }
  /// Writes a script into the scratch folder and returns its path.
  std::string script(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::string scratch(const std::string& name) const { return (dir_ / name).string(); }
  /// Runs the files with `options` (its file list is replaced).
  RunResult run(std::vector<std::string> files, app::RunOptions options = {}) {
    options.files = std::move(files);
    std::ostringstream out, err;
    RunResult r;
    r.code = app::runScenarios(options, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  RunResult runText(const std::string& text, app::RunOptions options = {}) {
    return run({script("test.scn", text)}, std::move(options));
  }

 private:
  std::optional<std::string> oldData_;
  std::optional<TempDir> scratch_;
  std::filesystem::path dir_;
};

}  // namespace mdtest
