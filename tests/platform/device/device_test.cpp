// Only web addresses reach the browser: anything else would let a settings file make
// xdg-open run a local file.
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include "platform/log/debug_log.h"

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
  for (const auto& c : cases) EXPECT_EQ(md::DesktopDevice::isWebAddress(c.address), c.web) << c.address;
}

TEST(DeviceTest, ARefusedAddressIsLoggedAndNotOpened) {
  md::DebugLog log;
  md::DesktopDevice device(log);
  device.openUrl("file:///etc/passwd");
  ASSERT_EQ(log.countLevel(md::LogLevel::Error), 1u);
  EXPECT_EQ(log.lines().back().text, "not a web address, not opened: file:///etc/passwd");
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
