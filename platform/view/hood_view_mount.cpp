/*
 * Smooths a mount's bounce for a limited time by damping its movement along the vehicle's up axis
 * and copying the rest. FixJitter starts a countdown that onUpdate runs down; running out or being
 * disabled ends the fix through endFix, which puts the mount back at the local position saved at
 * creation.
 */
#include "platform/view/hood_view_mount.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

void HoodViewMount::describe(TypeBuilder<HoodViewMount>& t) {
  t.about("Where the hood view rides on a vehicle; its jitter fix smooths suspension bounce for a moment.");
  t.field("jitterFixTime", &HoodViewMount::jitterFixTime).doc("seconds a jitter fix lasts, 0..10 (0: no fix)");
  t.field("jitterDamping", &HoodViewMount::jitterDamping)
      .doc("rate, per second, at which the mount follows the vehicle's up-and-down movement during a fix, "
           "0.1..100 (lower: calmer)");
  t.op("FixJitter", &HoodViewMount::FixJitter).doc("starts the jitter fix (afresh when one runs)");
  t.validate([](const HoodViewMount& m) -> std::string {
    if (!(m.jitterFixTime >= 0 && m.jitterFixTime <= kMaxFixTime)) return "field 'jitterFixTime' must be within 0..10";
    if (!(m.jitterDamping >= kMinDamping && m.jitterDamping <= kMaxDamping))
      return "field 'jitterDamping' must be within 0.1..100";
    return {};
  });
}

void HoodViewMount::onCreate() { restPosition_ = object().localPosition(); }

void HoodViewMount::FixJitter() {
  // A time of zero means no fix; onUpdate also divides by it.
  if (!(jitterFixTime > 0)) return;
  if (!fixing()) fresh_ = true;  // a running fix goes on from where the mount is
  remaining_ = jitterFixTime;
}

void HoodViewMount::onUpdate() {
  if (!fixing()) return;
  const float dt = world().time().deltaTime;
  // Where the vehicle holds the mount this frame.
  object().setLocalPosition(restPosition_);
  // Read after the reset above, since the last frame left the mount at its smoothed position.
  const Vec3 held = object().position();
  if (fresh_) {
    // Starting from the held position makes the first gap zero, so the view does not jump.
    smoothed_ = held;
    fresh_ = false;
  }
  remaining_ -= dt;
  if (remaining_ <= 0) {
    endFix();
    return;
  }
  const SceneObject* vehicle = object().parent();
  const Vec3 up = vehicle ? vehicle->rotation() * kUp : kUp;
  const Vec3 gap = held - smoothed_;
  const float along = glm::dot(gap, up);
  // Following eases from the damping rate to full as the fix runs out, slowly at first.
  const float progress = 1.0f - remaining_ / jitterFixTime;
  // With the defaults and a 0.02 s frame the base rate is 0.12; halfway through, progress squared
  // is 0.25 and the result 0.12 + 0.88 * 0.25 = 0.34. The clamp stops a long frame from
  // overshooting.
  const float follow = lerp(clamp(jitterDamping * dt, 0, 1), 1.0f, progress * progress);
  // The gap without its up part is taken whole; only the up part is scaled.
  smoothed_ += gap - up * along + up * (along * follow);
  object().setPosition(smoothed_);
}

void HoodViewMount::onDisable() {
  if (fixing()) endFix();
}

void HoodViewMount::endFix() {
  remaining_ = 0;
  fresh_ = false;
  object().setLocalPosition(restPosition_);
}

}  // namespace md
