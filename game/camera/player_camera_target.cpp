/*
 * Connects a camera rig to the vehicle once, at start. onStart() settles which SwipeCamera to use,
 * then hands it the object tagged as the player through SetTarget(), which also sets up the view.
 */
#include "game/camera/player_camera_target.h"

#include "game/scene_names.h"
#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

void PlayerCameraTarget::describe(md::TypeBuilder<PlayerCameraTarget>& t) {
  t.about("Gives a camera rig the spawned player's vehicle (tagged \"Player\") as its target before the first frame.");
  t.field("rig", &PlayerCameraTarget::rig).doc("the SwipeCamera to aim; none: the one on this object");
  t.validate([](const PlayerCameraTarget& c) -> std::string {
    if (!c.rig && !c.object().get<SwipeCamera>()) return "field 'rig' is empty and the object carries no SwipeCamera";
    return {};
  });
  t.looksUp(md::Lookup::tag(kPlayerTag, "the vehicle the view follows").mustBeShown().onlyOne());
}

void PlayerCameraTarget::onStart() {
  // The validation in describe() accepts an empty field only if this object carries a SwipeCamera;
  // the dereference below depends on that.
  if (!rig) rig = object().get<SwipeCamera>();
  SwipeCamera& camera = *rig;
  if (md::SceneObject* player = world().findWithTag(kPlayerTag)) camera.SetTarget(player);
}

}  // namespace game
