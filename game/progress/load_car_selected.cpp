#include "game/progress/load_car_selected.h"

#include <string>

#include "game/progress/select_car_final.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

namespace {
std::string vehicleField(int number) { return "Vehicle" + std::to_string(number); }
}  // namespace

void LoadCarSelected::describe(md::TypeBuilder<LoadCarSelected>& t) {
  t.field("loadcarselected", &LoadCarSelected::loadcarselected);
  t.field("SelectCarFinal", &LoadCarSelected::SelectCarFinal);
  for (int i = 0; i < kVehicles; ++i)
    t.field<md::TemplateRef>(vehicleField(i + 1), [i](LoadCarSelected& c) -> md::TemplateRef& { return c.Vehicle[i]; });
  t.field("SpawnCar", &LoadCarSelected::SpawnCar);
}

void LoadCarSelected::onCreate() {
  SelectCarFinal = world().find("SelectCarFinal");
  md::SceneObject& holderObject = *SelectCarFinal;
  auto* holder = holderObject.get<game::SelectCarFinal>();
  if (!holder) throw md::Fault("object '" + holderObject.path() + "' carries no SelectCarFinal");
  loadcarselected = holder->SelectCarFinalInt;
  for (int number = 1; number <= kVehicles; ++number)
    if (loadcarselected == number) spawn(number);
}

void LoadCarSelected::spawn(int number) {
  const md::TemplateRef& tmpl = Vehicle[static_cast<std::size_t>(number - 1)];
  if (!tmpl) throw md::Fault("reference '" + vehicleField(number) + "' is empty");
  const md::SceneObject& at = *SpawnCar;
  world().instantiate(*tmpl, at.position(), at.rotation());
}

}  // namespace game
