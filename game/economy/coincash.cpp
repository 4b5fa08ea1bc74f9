/*
 * A touch on the coin credits the wallet, hides the coin and plays a sound; wallet and sound both
 * sit on the object looked up by name at start.
 */
#include "game/economy/coincash.h"

#include "game/economy/money.h"
#include "platform/audio/audio_source.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

namespace {
const char* const kCanvasName = "HudCanvas";
}  // namespace

void Coincash::describe(md::TypeBuilder<Coincash>& t) {
  t.about(
      "A pickup coin: whatever touches it, it pays 100 through the wallet on \"HudCanvas\", hides itself and plays "
      "the coin sound; it is back the next time the scene opens.");
  t.field("Canvas", &Coincash::Canvas)
      .doc("carries the wallet and the coin sound's AudioSource; replaced by the object named \"HudCanvas\" once "
           "before the first frame");
  t.looksUp(md::Lookup::name(kCanvasName, "the wallet pickup coins pay into, with the coin sound")
                .mustBeShown()
                .onlyOne()
                .carrying("Money")
                .carrying("AudioSource"));
  t.triggersMustBeReachable("pickup coins");
}

void Coincash::onStart() { Canvas = world().find(kCanvasName); }

void Coincash::onTriggerEnter(md::Collider& /*other*/) {
  md::SceneObject& canvas = *Canvas;
  // Adds 100, not 1000. walletOn throws when the canvas carries no Money, so the coin is hidden
  // only after it has paid.
  walletOn(canvas).Add1000Coincash();
  object().setActive(false);
  // The source is on the canvas because the coin itself is already inactive here.
  auto* sound = canvas.get<md::AudioSource>();
  if (!sound) throw md::Fault("object '" + canvas.path() + "' carries no AudioSource");
  sound->play();
}

}  // namespace game
