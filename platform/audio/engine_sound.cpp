/*
 * Holds one looping voice while the component is enabled and retunes it on every update. onEnable
 * starts the loop at idle pitch, onUpdate turns the body's speed into a pitch through pitchAt and
 * sends it on with the volume, and onDisable stops the voice.
 */
#include "platform/audio/engine_sound.h"

#include <cmath>

#include "platform/audio/synth.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"

namespace md {

void EngineSound::describe(TypeBuilder<EngineSound>& t) {
  t.about("A vehicle's engine: a looping clip whose pitch follows the speed of the rigid body it rides on.");
  t.field("clip", &EngineSound::clip).doc("the looping clip");
  t.field("idlePitch", &EngineSound::idlePitch).doc("playback speed at standstill, 0.25..4");
  t.field("topPitch", &EngineSound::topPitch).doc("playback speed at topSpeed and above, 0.25..4");
  t.field("topSpeed", &EngineSound::topSpeed).doc("speed of the top pitch, metres per second, above 0");
  t.field("volume", &EngineSound::volume).doc("loudness, 0..1, before the master volume");
  t.validate([](const EngineSound& e) -> std::string {
    if (!isClipName(e.clip)) return "field 'clip': no clip named '" + e.clip + "' (" + clipNameList() + ")";
    for (float p : {e.idlePitch, e.topPitch})
      if (!(p >= 0.25f && p <= 4)) return "fields 'idlePitch' and 'topPitch' must be within 0.25..4";
    if (!(e.topSpeed > 0) || !std::isfinite(e.topSpeed)) return "field 'topSpeed' must be above 0";
    if (!(e.volume >= 0 && e.volume <= 1)) return "field 'volume' must be within 0..1";
    return {};
  });
}

void EngineSound::onEnable() { voice_ = world().services().audio->startLoop(clip, idlePitch, volume); }

void EngineSound::onDisable() {
  world().services().audio->stopLoop(voice_);
  voice_ = 0;
}

// The square root makes the pitch climb fastest at low speed. With the default fields, 8.75 m/s is
// a quarter of topSpeed, its root is 0.5, and the pitch is 0.8 + 1.6 * 0.5 = 1.6.
float EngineSound::pitchAt(float speed) const {
  const float t = clamp(speed / topSpeed, 0, 1);
  return idlePitch + (topPitch - idlePitch) * std::sqrt(t);
}

void EngineSound::onUpdate() {
  float speed = 0;
  // The nearest body wins, starting with the object itself; with none up the chain the speed stays
  // 0 and the engine idles.
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (const RigidBody* body = o->get<RigidBody>()) {
      speed = glm::length(body->velocity());
      break;
    }
  // Muted rather than stopped, so voice_ stays valid and the next update after the pause restores
  // the volume.
  const bool paused = world().time().timeScale == 0;
  world().services().audio->setLoop(voice_, pitchAt(speed), paused ? 0 : volume);
}

}  // namespace md
