#include "app/web/web_device.h"

#include <emscripten.h>

#include "platform/log/debug_log.h"
#include "platform/log/printable.h"

namespace app {

void WebDevice::vibrate() {
  if (shake_) shake_();
  EM_ASM({
    if (navigator.vibrate) navigator.vibrate(250);
  });
}

void WebDevice::openUrl(const std::string& address) {
  if (!isWebAddress(address)) {
    log_.error("not a web address, not opened: " + md::printable(address));
    return;
  }
  // noopener: the new tab gets no handle on the game's page.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, address.c_str());
}

}  // namespace app
