#include "game/progress/links.h"

#include "platform/core/device.h"
#include "platform/core/fault.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"
#include "platform/log/printable.h"

namespace game {

void Links::describe(md::TypeBuilder<Links>& t) {
  t.about(
      "The three outbound links; each opens, in the device's browser, the web address its setting holds (an empty or "
      "non-web address is logged as an error and not opened).");
  t.op("YTBLink", &Links::YTBLink).doc("opens the setting \"links.videoChannel\", the developer's video channel");
  t.op("MoreGamesGooglePlay", &Links::MoreGamesGooglePlay)
      .doc("opens the setting \"links.moreGames\", the app-store page with the developer's other games");
  t.op("ShareFB", &Links::ShareFB).doc("opens the setting \"links.share\", the share page of the game's store page");
}

void Links::YTBLink() { openSetting("links.videoChannel"); }

void Links::MoreGamesGooglePlay() { openSetting("links.moreGames"); }

void Links::ShareFB() { openSetting("links.share"); }

void Links::openSetting(const std::string& name) {
  const md::Settings* settings = world().services().settings;
  const std::string address = settings ? settings->get(name) : std::string();
  // An empty address would hand the browser nothing to open: treated as not configured.
  if (address.empty()) {
    world().log().error("setting '" + name + "' holds no web address");
    return;
  }
  // Checked here, before any device sees it, so every device (the recording one of
  // scenario runs included) is handed web pages only.
  if (!md::Device::isWebAddress(address)) {
    world().log().error("setting '" + name + "' is not a web address, not opened: " + md::printable(address));
    return;
  }
  md::Device* device = world().services().device;
  if (!device) throw md::Fault("no device is attached to the world");
  device->openUrl(address);
}

}  // namespace game
