#include "game/progress/open_level.h"

#include "platform/core/world.h"

namespace game {

namespace {
constexpr int kMainMenu = 0;
constexpr int kCarSelection = 1;
constexpr int kLevelSelection = 2;
constexpr int kPoliceChase = 3;
constexpr int kFreeDriving = 4;
}  // namespace

void OpenLevel::describe(md::TypeBuilder<OpenLevel>& t) {
  t.field("LoadingScreen", &OpenLevel::LoadingScreen);
  t.field("Car", &OpenLevel::Car);
  t.op("BackMainMenu", &OpenLevel::BackMainMenu);
  t.op("LoadCarSelectionMenu", &OpenLevel::LoadCarSelectionMenu);
  t.op("LoadLevelSelectionMenu", &OpenLevel::LoadLevelSelectionMenu);
  t.op("LoadPoliceChaseLevel", &OpenLevel::LoadPoliceChaseLevel);
  t.op("LoadFreeModeLevel", &OpenLevel::LoadFreeModeLevel);
}

void OpenLevel::onCreate() { Car = world().findWithTag("Player"); }

void OpenLevel::BackMainMenu() {
  world().requestScene(kMainMenu);
  // The scene change waits for the end of the frame, so the vehicle goes first.
  if (md::SceneObject* car = Car.get()) world().remove(*car);
}

void OpenLevel::LoadCarSelectionMenu() { world().requestScene(kCarSelection); }

void OpenLevel::LoadLevelSelectionMenu() { world().requestScene(kLevelSelection); }

void OpenLevel::LoadPoliceChaseLevel() { openBehindLoadingScreen(kPoliceChase); }

void OpenLevel::LoadFreeModeLevel() { openBehindLoadingScreen(kFreeDriving); }

void OpenLevel::openBehindLoadingScreen(int index) {
  // Shown in the same step so it covers the screen while the heavy scene loads.
  LoadingScreen->setActive(true);
  world().requestScene(index);
}

}  // namespace game
