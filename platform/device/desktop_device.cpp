#include "platform/device/desktop_device.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "platform/log/debug_log.h"
#include "platform/log/printable.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace md {

void DesktopDevice::vibrate() { log_.info("vibrate"); }

void DesktopDevice::openUrl(const std::string& address) {
  // Only web pages: xdg-open would just as happily run a local file.
  if (!isWebAddress(address)) {
    log_.error("not a web address, not opened: " + printable(address));
    return;
  }
#ifdef __EMSCRIPTEN__
  // A browser has no programs to start: the web game opens addresses through its own device.
  log_.error("no program opens web addresses here, not opened: " + printable(address));
#else
  std::string program = "xdg-open";
  std::string arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  // xdg-open may run as long as the browser it starts. It is started by a short-lived
  // middle child that is waited for at once; xdg-open itself then belongs to init, which
  // reaps it whenever it ends. The middle child passes posix_spawnp's answer as its status.
  const pid_t middle = fork();
  if (middle < 0) {
    log_.error(std::string("xdg-open could not be started: ") + std::strerror(errno));
    return;
  }
  if (middle == 0) {
    pid_t opener = 0;
    _exit(posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environ));
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const int err = WIFEXITED(status) ? WEXITSTATUS(status) : ECHILD;
    // xdg-open is no hard dependency of the game; without it a link says what would open it.
    if (err == ENOENT)
      log_.error("cannot open " + address + ": xdg-open is not installed (Debian package xdg-utils)");
    else
      log_.error(std::string("xdg-open could not be started: ") + std::strerror(err));
  }
#endif
}

}  // namespace md
