// The browser's device services: a vibration shakes the view (and the phone, where the
// browser lets it); a web address opens in a new tab after the same http/https check as the
// desktop's, never as a script or a local file.
#pragma once

#include <functional>
#include <string>

#include "platform/core/device.h"

namespace md {
class DebugLog;
}

namespace app {

class WebDevice : public md::Device {
 public:
  /// `shake` is called once per vibration (the renderer's view shake).
  WebDevice(md::DebugLog& log, std::function<void()> shake) : log_(log), shake_(std::move(shake)) {}
  void vibrate() override;
  /// Checks the address again (refused ones are logged) and opens it in a new tab.
  void openUrl(const std::string& address) override;

 private:
  md::DebugLog& log_;
  std::function<void()> shake_;
};

}  // namespace app
