// The desktop's device services: a vibration shakes the view for a moment and rumbles every
// game controller that can; web addresses go through the checked desktop path (xdg-open).
#pragma once

#include <functional>
#include <map>

#include "platform/device/desktop_device.h"

struct _SDL_GameController;

namespace app {

class DesktopDevice : public md::Device {
 public:
  /// `shake` is called once per vibration (the renderer's view shake).
  DesktopDevice(md::DebugLog& log, std::function<void()> shake) : urls_(log), shake_(std::move(shake)) {}
  ~DesktopDevice() override;
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  void vibrate() override;
  void openUrl(const std::string& address) override { urls_.openUrl(address); }
  /// A controller was plugged in (SDL device index); it rumbles from now on.
  void controllerAdded(int deviceIndex);
  /// A controller was pulled out (SDL instance id).
  void controllerRemoved(int instanceId);
  /// Vibrations so far.
  int vibrations() const { return vibrations_; }

 private:
  md::DesktopDevice urls_;
  std::function<void()> shake_;
  std::map<int, _SDL_GameController*> controllers_;
  int vibrations_ = 0;
};

}  // namespace app
