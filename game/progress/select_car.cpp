/*
 * Passes a vehicle choice on to the holder that carries it between scenes. Each update looks the
 * holder up by name again, and a selection goes through that reference to the holder's own
 * component, so a choice made before the first update uses whatever the field already holds.
 */
#include "game/progress/select_car.h"

#include <string>

#include "game/event_note.h"
#include "game/progress/select_car_final.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

void SelectCar::describe(md::TypeBuilder<SelectCar>& t) {
  t.about("The showroom's select controls: each writes its vehicle number into the holder \"SelectCarFinal\".");
  t.field("SelectCarFinal", &SelectCar::SelectCarFinal)
      .doc("the holder; replaced every frame by the object named \"SelectCarFinal\"");
  t.ops("SelectVehicle", 1, 8, "", [](SelectCar& c, int n) { c.selectVehicle(n); })
      .doc("writes that vehicle number into the holder and tells the player (the Select control of that vehicle)");
  t.looksUp(md::Lookup::name(kHolderName, "the holder its select controls write into")
                .carrying("SelectCarFinal")
                .orKeptFromFirstScene());
}

void SelectCar::onUpdate() { SelectCarFinal = world().find(kHolderName); }

void SelectCar::selectVehicle(int32_t number) {
  md::SceneObject& holderObject = *SelectCarFinal;
  // Inside this class the plain name SelectCarFinal means the reference field, so the component
  // type needs its namespace.
  auto* holder = holderObject.get<game::SelectCarFinal>();
  // Thrown before the note below, so the player is not told of a choice that was not stored.
  if (!holder) throw md::Fault("object '" + holderObject.path() + "' carries no SelectCarFinal");
  holder->selectVehicle(number);
  tellPlayer(world(), "Vehicle " + std::to_string(number) + " selected");
}

}  // namespace game
