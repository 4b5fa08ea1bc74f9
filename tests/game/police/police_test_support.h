// The chase scene's cast built in code, for the police components' tests: the camera rig
// (a plain object tagged "Cam"), the chase wallet tagged "Canvas" with its indicators,
// police cars tagged "Police" with their automatic driving switched off at load (no
// physics: only its on/off flag counts here), and the intro camera.
#pragma once

#include <string>

#include "game/economy/money.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_ai.h"
#include "support/test_world.h"

namespace policetest {

/// Game time per frame in these tests.
inline constexpr float kFrame = 1.0f / 60.0f;

/// Frames that `seconds` of game time take at kFrame.
inline int framesFor(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

/// A test world with the game's types.
struct ChaseWorld {
  mdtest::TestWorld tw;

  ChaseWorld() { tw.withGameTypes().make(); }
  md::World& w() { return *tw.world; }

  /// The camera rig: a plain object tagged "Cam".
  static md::SceneObject& camera(md::World::Batch& b) {
    md::SceneObject& cam = b.create("GameCamera");
    cam.setTag("Cam");
    return cam;
  }
  /// The chase wallet on an object tagged "Canvas", chase reward on, with its indicators.
  static game::Money& canvas(md::World::Batch& b) {
    md::SceneObject& canvas = b.create("GameCanvas");
    canvas.setTag("Canvas");
    auto& wallet = canvas.add<game::Money>();
    wallet.Cashtext = &b.create("CashText", &canvas).add<md::Text>();
    wallet.Cashpos = &b.create("CashPos", &canvas);
    wallet.Cashneg = &b.create("CashNeg", &canvas);
    wallet.policechase = true;
    return wallet;
  }
  /// A police car tagged "Police" with its driving switched off.
  static md::SceneObject& policeCar(md::World::Batch& b, const std::string& name) {
    md::SceneObject& car = b.create(name);
    car.setTag("Police");
    car.add<md::VehicleAI>().setEnabled(false);
    return car;
  }
  /// The intro camera, hidden until the intro shows it.
  static md::SceneObject& introCamera(md::World::Batch& b) {
    md::SceneObject& anim = b.create("FirstCamAnim");
    anim.setActive(false);
    return anim;
  }
};

/// Whether the car's automatic driving is switched on.
inline bool driving(const md::SceneObject& car) {
  const auto* d = car.get<md::VehicleAI>();
  return d && d->enabled();
}

}  // namespace policetest
