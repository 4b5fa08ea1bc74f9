// Device services: vibration and opening a web address in the browser. The do-nothing
// device and the recording one stand beside the interface; the desktop's is in platform/device.
#pragma once

#include <string>
#include <vector>

namespace md {

class Device {
 public:
  virtual ~Device() = default;
  /// Vibrates once.
  virtual void vibrate() = 0;
  /// Opens a web address in the browser; the game does not wait for it. Callers hand over
  /// only addresses that pass isWebAddress().
  virtual void openUrl(const std::string& address) = 0;
  /// True for an http or https address without spaces or control characters, the only kind
  /// handed to a browser (anything else could make it run a local file or take an option).
  static bool isWebAddress(const std::string& address);
  /// Asks the program to end after this frame (the Quit control); the desktop closes its window.
  virtual void quit() { quitRequested_ = true; }
  /// True once quit() was asked.
  bool quitRequested() const { return quitRequested_; }

 private:
  bool quitRequested_ = false;
};

/// A device that has neither: what a world without a device uses.
class NullDevice : public Device {
 public:
  void vibrate() override {}
  void openUrl(const std::string&) override {}
};

/// Records requests instead of acting on them (headless runs and tests).
class RecordingDevice : public Device {
 public:
  void vibrate() override { ++vibrations_; }
  void openUrl(const std::string& address) override { urls_.push_back(address); }
  int vibrations() const { return vibrations_; }
  const std::vector<std::string>& openedUrls() const { return urls_; }
  /// Times `address` was opened.
  int timesOpened(const std::string& address) const;

 private:
  int vibrations_ = 0;
  std::vector<std::string> urls_;
};

}  // namespace md
