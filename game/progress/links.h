// The three outbound links; their addresses are settings so builds can point elsewhere.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class Links : public md::Component {
 public:
  /// Operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Links>& t);

  /// Opens the developer's video channel.
  void YTBLink();
  /// Opens the developer's app-store page with the other games.
  void MoreGamesGooglePlay();
  /// Opens the share page that links to the game's store page.
  void ShareFB();

 private:
  void openSetting(const std::string& name);
};

}  // namespace game
