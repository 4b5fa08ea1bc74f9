// Only web addresses reach the browser: anything else would let a settings file make
// xdg-open run a local file.
#include "platform/core/device.h"
#include "platform/device/desktop_device.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/log/debug_log.h"
#include "support/temp_dir.h"

namespace {

TEST(DeviceTest, OnlyHttpAndHttpsAddressesAreOpened) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"https://example.org/page?x=1", true}, {"HTTP://example.org", true},   {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},              {"--help", false},              {"https://", false},
      {"https://a b", false},                 {"https://a\nb", false},         {"javascript:alert(1)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(md::Device::isWebAddress(c.address), c.web) << c.address;
}

TEST(DeviceTest, ARefusedAddressIsLoggedAndNotOpened) {
  md::DebugLog log;
  md::DesktopDevice device(log);
  device.openUrl("file:///etc/passwd");
  ASSERT_EQ(log.countLevel(md::LogLevel::Error), 1u);
  EXPECT_EQ(log.lines().back().text, "not a web address, not opened: file:///etc/passwd");
}

TEST(DeviceTest, ARefusedAddressIsLoggedWithItsControlCharactersEscaped) {
  md::DebugLog log;
  md::DesktopDevice device(log);
  device.openUrl("file:///x\n\x1b[2Jhttps://ok");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines().back().text, "not a web address, not opened: file:///x\\n\\x1b[2Jhttps://ok");
}

// Puts a stand-in xdg-open first on PATH for the length of a scope; it writes how many
// arguments it got and the first one to a file.
class FakeOpener {
 public:
  explicit FakeOpener(bool present) {
    if (const char* path = getenv("PATH")) oldPath_ = path;
    if (present) {
      dir_.write("xdg-open", "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" + out() + ".part\"\nmv \"" + out() +
                                 ".part\" \"" + out() + "\"\n");
      std::filesystem::permissions(dir_.path() / "xdg-open", std::filesystem::perms::owner_all);
    }
    // Without the stand-in, only its empty folder is searched.
    const std::string path = dir_.path().string() + (present && oldPath_ ? ":" + *oldPath_ : "");
    setenv("PATH", path.c_str(), 1);
  }
  FakeOpener(const FakeOpener&) = delete;
  ~FakeOpener() {
    if (oldPath_)
      setenv("PATH", oldPath_->c_str(), 1);
    else
      unsetenv("PATH");
  }
  std::string out() const { return (dir_.path() / "opened.txt").string(); }
  /// What the stand-in wrote, once it has (empty after five seconds without).
  std::string waitForOutput() const {
    for (int i = 0; i < 500 && !std::filesystem::exists(out()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  mdtest::TempDir dir_;
  std::optional<std::string> oldPath_;
};

TEST(DeviceTest, XdgOpenGetsTheAddressAsOneArgumentAndLeavesNoChildBehind) {
  FakeOpener opener(true);
  md::DebugLog log;
  md::DesktopDevice device(log);
  const std::string address = "https://example.org/?q=$(touch%20x);b&c='d'";
  device.openUrl(address);
  EXPECT_EQ(opener.waitForOutput(), "1\n" + address + "\n");
  EXPECT_EQ(log.lines().size(), 0u) << log.lines().back().text;
  // Nothing of ours is left to reap, running or finished: xdg-open ran detached.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(DeviceTest, AMissingXdgOpenIsToldInOneLineNamingItsPackage) {
  FakeOpener opener(false);
  md::DebugLog log;
  md::DesktopDevice device(log);
  device.openUrl("https://example.org");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines().back().text, "cannot open https://example.org: xdg-open is not installed (Debian package xdg-utils)");
  EXPECT_EQ(log.lines().back().level, md::LogLevel::Error);
}

TEST(DeviceTest, TheRecordingDeviceCountsWhatItWasAsked) {
  md::RecordingDevice d;
  d.openUrl("https://a");
  d.openUrl("https://a");
  d.vibrate();
  EXPECT_EQ(d.timesOpened("https://a"), 2);
  EXPECT_EQ(d.timesOpened("https://b"), 0);
  EXPECT_EQ(d.vibrations(), 1);
}

}  // namespace
