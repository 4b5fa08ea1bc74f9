/*
 * Runs the chase intro as one timed sequence. The start step looks up the camera rig, the canvas
 * and a police car, hides the first two and hands over to a routine that swaps the cameras back
 * and then sets the car driving. The object references stored at the start are what the routine
 * uses later, so it never has to search for objects that are hidden by then.
 */
#include "game/police/polic_chase_animation.h"

#include <string>

#include "game/police/chase_names.h"
#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle_ai.h"

namespace game {

namespace {

constexpr double kIntroFlight = 2.8;    // the intro camera's flight
constexpr double kBeforeRelease = 1.0;  // camera and UI back before the police car starts

// From here on the car drives by itself; the scene loads it with its driving switched off.
void startDriving(md::SceneObject& car) {
  // The component is expected on the car object itself; a car without it raises a fault that names
  // its path.
  auto* driving = car.get<md::VehicleAI>();
  if (!driving) throw md::Fault("police car '" + car.path() + "' carries no VehicleAI");
  driving->setEnabled(true);
}

}  // namespace

void PolicChaseAnimation::describe(md::TypeBuilder<PolicChaseAnimation>& t) {
  t.about("The police chase's intro: hides the player camera and UI while the intro camera flies, then "
          "releases the police car.");
  t.field("GameCamera", &PolicChaseAnimation::GameCamera)
      .doc("the player camera rig; replaced before the first frame by the object tagged \"Cam\"");
  t.field("GameCanvas", &PolicChaseAnimation::GameCanvas)
      .doc("the on-screen UI; replaced before the first frame by the object tagged \"Canvas\"");
  t.field("PoliceCar", &PolicChaseAnimation::PoliceCar)
      .doc("the police car released at the end; replaced before the first frame by the first shown object "
           "tagged \"Police\", none when every police car is hidden");
  t.field("FirstCamAnim", &PolicChaseAnimation::FirstCamAnim)
      .doc("the intro camera animation, shown for the intro's first 2.8 s; not this object or above it, "
           "since hiding it would end the intro");
  t.validate([](const PolicChaseAnimation& a) -> std::string {
    const md::SceneObject* anim = a.FirstCamAnim.get();
    if (!anim) return "field 'FirstCamAnim' must name the intro camera animation";
    if (a.object().isDescendantOf(*anim))
      return "field 'FirstCamAnim' must not be this object or one above it: hiding it would end the intro";
    return {};
  });
  t.looksUp(md::Lookup::tag(kCameraRigTag, "the camera rig it hides during the intro").mustBeShown().onlyOne());
  t.looksUp(md::Lookup::tag(kChaseCanvasTag, "the on-screen wallet of the chase").mustBeShown().onlyOne().carrying("Money"));
  t.looksUp(md::Lookup::tag(kPoliceTag, "the police car the intro sets driving"));
}

void PolicChaseAnimation::onStart() {
  md::World& w = world();
  // All lookups come before the hiding below: a tag search finds shown objects, so a hidden rig or
  // canvas could not be found again.
  GameCamera = w.findWithTag(kCameraRigTag);
  GameCanvas = w.findWithTag(kChaseCanvasTag);
  // May come back empty when every police car is hidden; the routine checks for that before the
  // release.
  PoliceCar = w.findWithTag(kPoliceTag);
  GameCamera->setActive(false);
  GameCanvas->setActive(false);
  start(FirstCamAnimation());
}

// Counted from the start of the routine, the camera swap comes at 2.8 s and the car's release at
// 2.8 + 1.0 = 3.8 s of waiting.
md::Routine PolicChaseAnimation::FirstCamAnimation() {
  FirstCamAnim->setActive(true);
  co_await md::waitSeconds(kIntroFlight);
  // No wait stands between hiding the intro camera and showing the player's, so the swap happens
  // within one step.
  FirstCamAnim->setActive(false);
  GameCamera->setActive(true);
  GameCanvas->setActive(true);
  co_await md::waitSeconds(kBeforeRelease);
  // A pattern that hides every police car leaves none to release; the intro still ends
  // as usual, and the chase is one without pursuers.
  if (md::SceneObject* car = PoliceCar.get()) startDriving(*car);
  // Has to stay last: the routine belongs to this object, and hiding or removing the object
  // earlier would end the sequence before the car is released.
  world().remove(object());
}

}  // namespace game
