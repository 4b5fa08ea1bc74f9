/*
 * Puts the player's chosen vehicle into a driving scene. At creation it reads the number from the
 * holder object, keeps a copy, and instantiates the template with that number at the spawn point's
 * pose.
 */
#include "game/progress/load_car_selected.h"

#include <string>

#include "game/progress/select_car_final.h"
#include "game/scene_names.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

void LoadCarSelected::describe(md::TypeBuilder<LoadCarSelected>& t) {
  t.about(
      "In a driving scene: creates the vehicle whose number the holder \"SelectCarFinal\" carries at the spawn point, "
      "once, when created; a number outside 1 to 8 creates none.");
  t.field("loadcarselected", &LoadCarSelected::loadcarselected)
      .doc("copy of the holder's vehicle number; replaced when created");
  t.field("SelectCarFinal", &LoadCarSelected::SelectCarFinal)
      .doc("the holder; replaced by the object named \"SelectCarFinal\" when created");
  t.fields("Vehicle", &LoadCarSelected::Vehicle).doc("the template of that vehicle number, tagged \"Player\"");
  t.field("SpawnCar", &LoadCarSelected::SpawnCar)
      .doc("where the vehicle is created, with no parent, at its world position and rotation");
  t.looksUp(md::Lookup::name(kHolderName, "the holder it reads the chosen vehicle from")
                .carrying("SelectCarFinal")
                .orKeptFromFirstScene());
  t.looksUp(md::Lookup::tag(kPlayerTag, "the player's vehicle: the template it copies").mustBeShown().onlyOne());
}

void LoadCarSelected::onCreate() {
  SelectCarFinal = world().find(kHolderName);
  md::SceneObject& holderObject = *SelectCarFinal;
  // The game:: qualifier is needed: inside this class the plain name SelectCarFinal means the
  // reference field, which hides the component type.
  auto* holder = holderObject.get<game::SelectCarFinal>();
  if (!holder) throw md::Fault("object '" + holderObject.path() + "' carries no SelectCarFinal");
  loadcarselected = holder->SelectCarFinalInt;
  // The range comes from the field's own type, so it follows kVehicles. A 0 or a 9 is skipped
  // without a fault, and the scene then gets no vehicle from here.
  if (decltype(Vehicle)::contains(loadcarselected)) spawn(loadcarselected);
}

void LoadCarSelected::spawn(int number) {
  const md::TemplateRef& tmpl = Vehicle[number];
  // An empty template is noticed only when its number is chosen; number 3 would be reported as
  // Vehicle3.
  if (!tmpl) throw md::Fault("reference '" + md::numbered("Vehicle", number) + "' is empty");
  const md::SceneObject& at = *SpawnCar;
  world().instantiate(*tmpl, at.position(), at.rotation());
}

}  // namespace game
