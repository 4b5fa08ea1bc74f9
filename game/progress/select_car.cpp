#include "game/progress/select_car.h"

#include <string>

#include "game/progress/select_car_final.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

void SelectCar::describe(md::TypeBuilder<SelectCar>& t) {
  t.field("SelectCarFinal", &SelectCar::SelectCarFinal);
  for (int32_t n = 1; n <= 8; ++n)
    t.op("SelectVehicle" + std::to_string(n), [n](SelectCar& c) { c.selectVehicle(n); });
}

void SelectCar::onUpdate() { SelectCarFinal = world().find("SelectCarFinal"); }

void SelectCar::selectVehicle(int32_t number) {
  md::SceneObject& holderObject = *SelectCarFinal;
  auto* holder = holderObject.get<game::SelectCarFinal>();
  if (!holder) throw md::Fault("object '" + holderObject.path() + "' carries no SelectCarFinal");
  holder->selectVehicle(number);
}

}  // namespace game
