// The menu controls that open the fixed scenes by build index.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class OpenLevel : public md::Component {
 public:
  /// Fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<OpenLevel>& t);

  /// Remembers the player's vehicle as it stands when the scene starts.
  void onCreate() override;

  /// Opens the main menu (scene 0) and removes the vehicle found at creation.
  void BackMainMenu();
  /// Opens the car-selection scene (1).
  void LoadCarSelectionMenu();
  /// Opens the level-selection scene (2).
  void LoadLevelSelectionMenu();
  /// Shows the loading screen and opens the police-chase scene (3).
  void LoadPoliceChaseLevel();
  /// Shows the loading screen and opens the free-driving scene (4).
  void LoadFreeModeLevel();

  md::ObjectRef LoadingScreen;
  md::ObjectRef Car;

 private:
  void openBehindLoadingScreen(int index);
};

}  // namespace game
