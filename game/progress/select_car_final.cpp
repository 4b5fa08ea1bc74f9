#include "game/progress/select_car_final.h"

#include <string>

#include "game/event_note.h"
#include "platform/core/world.h"

namespace game {

void SelectCarFinal::describe(md::TypeBuilder<SelectCarFinal>& t) {
  t.about(
      "The vehicle-choice holder, on the object named \"SelectCarFinal\": outlives every scene change and carries the "
      "chosen vehicle number into the driving scenes (moved to the top level if it stands inside another object); a "
      "second holder removes itself.");
  t.field("SelectCarFinalInt", &SelectCarFinal::SelectCarFinalInt)
      .doc("the chosen vehicle number, 1 to 8; 0 = none chosen; never stored");
  t.ops("SelectVehicle", 1, 8, "Final", [](SelectCarFinal& c, int n) {
     c.selectVehicle(n);
     tellPlayer(c.world(), "Vehicle " + std::to_string(n) + " selected");
   }).doc("sets the chosen vehicle number to that one, and tells the player so");
}

void SelectCarFinal::onCreate() {
  // Counted first: the older holder keeps the player's choice, and this one, a fresh copy
  // from the scene file, goes with its scene rather than being kept.
  if (world().componentsOf(type()).size() >= 2) {
    world().remove(object());
    return;
  }
  world().keepAcrossScenes(object());
}

}  // namespace game
