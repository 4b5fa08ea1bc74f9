// A game controller as SDL's game-controller API tells it, on SDL's virtual joystick: the
// d-pad and A choose Free Drive on the main menu (the focus moving where the arrows would),
// the right trigger drives the vehicle 100 m, the left stick steers, Start pauses.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "app/desktop/event_reader.h"
#include "app/host/game_host.h"
#include "platform/core/object.h"
#include "platform/input/pointer_router.h"
#include "platform/ui/menu_focus.h"

namespace {

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Melon Drive test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    pad_ = SDL_GameControllerOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    joy_ = SDL_GameControllerGetJoystick(pad_);
    // A trigger at rest is the bottom of its axis.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);

    app::HostOptions ho;
    ho.scenesDir = app::dataDir() + "/scenes";
    host_ = std::make_unique<app::GameHost>(ho);
    host_->store().setInt("tutorialshow", 1);
    router_ = std::make_unique<md::PointerRouter>(host_->world());
    router_->setScreenSize({1280, 720});
    reader_ = std::make_unique<app::EventReader>([] { return md::Vec2(1280, 720); },
                                                 [this](const app::InputLine& l) { app::apply(l, host_->world(), *router_); });
    host_->start();
  }
  void TearDown() override {
    reader_.reset();
    host_.reset();
    if (pad_) SDL_GameControllerClose(pad_);
    SDL_JoystickDetachVirtual(0);
    SDL_Quit();
  }
  void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joy_, a, v); }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy_, b, down ? 1 : 0); }
  // The desktop loop's order: SDL's events to input, then the frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      SDL_GameControllerUpdate();
      SDL_Event e;
      while (SDL_PollEvent(&e)) reader_->read(e);
      host_->frame(1.0f / 60);
      router_->frameDone();
    }
  }
  void tap(SDL_GameControllerButton b) {
    button(b, true);
    frames(2);
    button(b, false);
    frames(2);
  }
  std::string focused() {
    const md::SceneObject* o = md::MenuFocus::focused(host_->world());
    return o ? o->name() : "";
  }

  SDL_GameController* pad_ = nullptr;
  SDL_Joystick* joy_ = nullptr;
  std::unique_ptr<app::GameHost> host_;
  std::unique_ptr<md::PointerRouter> router_;
  std::unique_ptr<app::EventReader> reader_;
};

TEST_F(GamepadTest, TheDpadAndAChooseFreeDriveAndTheTriggerDrivesAHundredMetres) {
  md::World& world = host_->world();
  frames(2);
  for (int i = 0; i < 8 && focused() != "FreeDriveButton"; ++i) tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_EQ(focused(), "FreeDriveButton");
  tap(SDL_CONTROLLER_BUTTON_A);
  frames(2);
  ASSERT_EQ(world.sceneIndex(), 4);
  md::SceneObject* car = world.findWithTag("Player");
  ASSERT_NE(car, nullptr);
  const md::Vec3 start = car->position();

  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  float moved = 0;
  for (int i = 0; i < 30 * 60 && moved < 100; i += 30) {
    frames(30);
    const md::Vec3 p = car->position();
    moved = std::hypot(p.x - start.x, p.z - start.z);
  }
  EXPECT_GE(moved, 100) << "the right trigger drove the vehicle only " << moved << " m in 30 s";

  // The stick steers: the heading turns while it is held to the left.
  const md::Vec3 before = car->transformDirection({0, 0, 1});
  axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  frames(60);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  const md::Vec3 after = car->transformDirection({0, 0, 1});
  EXPECT_LT(before.x * after.x + before.z * after.z, 0.97f) << "the stick did not turn the vehicle";

  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(world.time().timeScale, 0) << "Start did not pause";
}

}  // namespace
