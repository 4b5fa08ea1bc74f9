// The desktop's device services without a window: vibration is logged, web addresses go
// to xdg-open.
#pragma once

#include <string>

#include "platform/core/device.h"

namespace md {

class DebugLog;

/// The desktop: vibration is logged, addresses go to xdg-open as one argument, never a
/// shell; xdg-open runs detached, so no finished child is left unreaped.
class DesktopDevice : public Device {
 public:
  explicit DesktopDevice(DebugLog& log) : log_(log) {}
  void vibrate() override;
  /// Checks the address again (refused ones are logged) and starts xdg-open with it.
  void openUrl(const std::string& address) override;

 private:
  DebugLog& log_;
};

}  // namespace md
