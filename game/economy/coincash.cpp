#include "game/economy/coincash.h"

#include "game/economy/money.h"
#include "platform/audio/audio_source.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

void Coincash::describe(md::TypeBuilder<Coincash>& t) { t.field("Canvas", &Coincash::Canvas); }

void Coincash::onStart() { Canvas = world().find("HudCanvas"); }

void Coincash::onTriggerEnter(md::Collider& /*other*/) {
  md::SceneObject& canvas = *Canvas;
  walletOn(canvas).Add1000Coincash();
  object().setActive(false);
  auto* sound = canvas.get<md::AudioSource>();
  if (!sound) throw md::Fault("object '" + canvas.path() + "' carries no AudioSource");
  sound->play();
}

}  // namespace game
