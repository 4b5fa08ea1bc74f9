// Where the progress file lives by default.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/store/sqlite_store.h"

namespace {

// Sets or clears an environment variable for the length of a scope.
class EnvOverride {
 public:
  // A null value clears the variable. The old value is copied first, because setenv may invalidate
  // the pointer getenv returned.
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // A copy would restore the variable a second time, possibly in the middle of another override.
  EnvOverride(const EnvOverride&) = delete;
  ~EnvOverride() {
    // An empty optional means the variable was unset before, which differs from being set to an
    // empty string.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultStorePath, UsesXdgDataHomeAndFallsBackToHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME counts: unset, empty and relative values fall back to HOME, and
  // a trailing slash is not doubled.
  const Case cases[] = {
      {"/data/xdg", "/home/ana", "/data/xdg/melondrive/progress.db"},
      {"/data/xdg/", "/home/ana", "/data/xdg/melondrive/progress.db"},
      {nullptr, "/home/ana", "/home/ana/.local/share/melondrive/progress.db"},
      {"", "/home/ana", "/home/ana/.local/share/melondrive/progress.db"},
      {"relative/dir", "/home/ana", "/home/ana/.local/share/melondrive/progress.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(md::defaultStorePath(), c.expected);
  }
}

TEST(DefaultStorePath, WithNeitherVariableSetIsAnError) {
  EnvOverride xdg("XDG_DATA_HOME", nullptr);
  EnvOverride home("HOME", nullptr);
  EXPECT_THROW(md::defaultStorePath(), md::StoreError);
}

}  // namespace
