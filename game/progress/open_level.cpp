/*
 * Backs the menu buttons that change scene. Each operation asks the world for a fixed build index;
 * the police chase and free driving go through a shared helper that puts up the loading panel
 * first, while the other three ask directly. Going back to the main menu also removes the vehicle
 * remembered at creation.
 */
#include "game/progress/open_level.h"

#include "game/scene_names.h"
#include "platform/core/world.h"

namespace game {

namespace {
// These numbers are positions in the build's scene list, so reordering that list means changing
// them here too.
constexpr int kMainMenu = 0;
constexpr int kCarSelection = 1;
constexpr int kLevelSelection = 2;
constexpr int kPoliceChase = 3;
constexpr int kFreeDriving = 4;
}  // namespace

void OpenLevel::describe(md::TypeBuilder<OpenLevel>& t) {
  t.about("The menu controls that open the fixed scenes by build index.");
  t.field("LoadingScreen", &OpenLevel::LoadingScreen)
      .doc("the panel shown before the police-chase and free-driving scenes load");
  t.field("Car", &OpenLevel::Car)
      .doc("the player's vehicle; replaced by the object tagged \"Player\" when created, none when there is none");
  t.op("BackMainMenu", &OpenLevel::BackMainMenu).doc("opens the main menu (scene 0) and removes Car");
  t.op("LoadCarSelectionMenu", &OpenLevel::LoadCarSelectionMenu).doc("opens the car selection (scene 1)");
  t.op("LoadLevelSelectionMenu", &OpenLevel::LoadLevelSelectionMenu).doc("opens the level selection (scene 2)");
  t.op("LoadPoliceChaseLevel", &OpenLevel::LoadPoliceChaseLevel)
      .doc("shows LoadingScreen, then opens the police chase (scene 3)");
  t.op("LoadFreeModeLevel", &OpenLevel::LoadFreeModeLevel)
      .doc("shows LoadingScreen, then opens free driving (scene 4)");
  // Menu scenes may have no vehicle at all, so the lookup is declared as optional.
  t.looksUp(md::Lookup::tag(kPlayerTag, "the vehicle it removes when leaving the level").onlyOne().whereThereIsOne());
}

// Looked up once; the result may be empty, which is why the return to the main menu checks it
// before removing anything.
void OpenLevel::onCreate() { Car = world().findWithTag(kPlayerTag); }

void OpenLevel::BackMainMenu() {
  world().requestScene(kMainMenu);
  // The scene change waits for the end of the frame, so the vehicle goes first.
  if (md::SceneObject* car = Car.get()) world().remove(*car);
}

void OpenLevel::LoadCarSelectionMenu() { world().requestScene(kCarSelection); }

void OpenLevel::LoadLevelSelectionMenu() { world().requestScene(kLevelSelection); }

void OpenLevel::LoadPoliceChaseLevel() { openBehindLoadingScreen(kPoliceChase); }

void OpenLevel::LoadFreeModeLevel() { openBehindLoadingScreen(kFreeDriving); }

// Both callers differ only in the index they pass, so the order of panel first, request second is
// kept in one place.
void OpenLevel::openBehindLoadingScreen(int index) {
  // Shown in the same step so it covers the screen while the heavy scene loads.
  LoadingScreen->setActive(true);
  world().requestScene(index);
}

}  // namespace game
