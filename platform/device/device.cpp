/*
 * Counts how often an address was recorded and, on the desktop, logs vibration and hands web
 * addresses to xdg-open. An address must pass the check before any process is started.
 */
#include "platform/device/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/log/debug_log.h"

extern char** environ;

namespace md {

int RecordingDevice::timesOpened(const std::string& address) const {
  return static_cast<int>(std::count(urls_.begin(), urls_.end(), address));
}

void DesktopDevice::vibrate() { log_.info("vibrate"); }

bool DesktopDevice::isWebAddress(const std::string& address) {
  auto startsWith = [&](const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (address.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  return std::none_of(address.begin(), address.end(), [](unsigned char ch) { return std::iscntrl(ch) || ch == ' '; });
}

void DesktopDevice::openUrl(const std::string& address) {
  // Only web pages: xdg-open would just as happily run a local file.
  if (!isWebAddress(address)) {
    log_.error("not a web address, not opened: " + address);
    return;
  }
  std::string program = "xdg-open";
  std::string arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number instead of setting errno, so rc itself goes to strerror.
  if (rc != 0) {
    log_.error(std::string("xdg-open could not be started: ") + std::strerror(rc));
    return;
  }
  // The browser outlives us; reap xdg-open itself without blocking the frame.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
}

}  // namespace md
