// Pointers on the screen reach the world as a player's presses: on the UI control under
// them, else on the 3D object the main camera sees there; a drag goes to what the pointer
// went down on, a release reaches what it pressed, and several fingers are told apart.
#include "platform/input/pointer_router.h"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_rect.h"
#include "support/test_world.h"

namespace {

// Writes down the pointer events its object hears.
struct Heard {
  std::vector<std::string> events;
};
Heard* gHeard = nullptr;

class PointerLog : public md::Component {
 public:
  static void describe(md::TypeBuilder<PointerLog>&) {}
  void onPointerDown(const md::PointerEvent& e) override { say("down", e.pointer); }
  void onPointerUp(const md::PointerEvent& e) override { say("up", e.pointer); }
  void onDrag(const md::DragEvent& e) override {
    say("drag " + std::to_string(static_cast<int>(e.delta.x)) + "," + std::to_string(static_cast<int>(e.delta.y)),
        e.pointer);
  }

 private:
  void say(const std::string& what, int pointer) {
    gHeard->events.push_back(object().name() + " " + what + " " + std::to_string(pointer));
  }
};

class PointerRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.registry.add<PointerLog>("PointerLog");
    tw.make();
    tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
    gHeard = &heard;
    // A 200 x 100 control in the top-left corner, and a crate straight ahead of the camera.
    button = &tw.world->createObject("Accelerator");
    auto& r = button->add<md::UIRect>();
    r.anchor = r.pivot = {0, 0};
    r.size = {200, 100};
    button->add<md::Panel>();
    button->add<md::Button>();
    button->add<PointerLog>();
    md::SceneObject& cam = tw.world->createObject("Cam");
    cam.setPosition({0, 1, -10});
    cam.add<md::Camera>();
    crate = &tw.world->createObject("Crate");
    crate->setPosition({0, 1, 0});
    crate->add<md::BoxCollider>();
    crate->add<PointerLog>();
    tw.frames(1);
  }
  void TearDown() override { gHeard = nullptr; }

  mdtest::TestWorld tw;
  Heard heard;
  md::SceneObject* button = nullptr;
  md::SceneObject* crate = nullptr;
};

TEST_F(PointerRouterTest, APressLandsOnTheControlUnderItElseOnTheObjectTheCameraSeesThere) {
  md::PointerRouter router(*tw.world);
  router.setScreenSize({1280, 720});
  EXPECT_EQ(router.targetAt({100, 50}), button);
  EXPECT_EQ(router.targetAt({640, 360}), crate);
  EXPECT_EQ(router.targetAt({1270, 10}), nullptr) << "sky";
  router.down(0, {640, 360});
  router.up(0, {640, 360});
  tw.frames(1);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"Crate down 0", "Crate up 0"}));
}

TEST_F(PointerRouterTest, TwoFingersHoldTheAcceleratorAndDragElsewhereAtOnce) {
  md::PointerRouter router(*tw.world);
  router.setScreenSize({1280, 720});
  router.down(1, {100, 50});
  router.down(2, {640, 360});
  tw.frames(1);
  EXPECT_TRUE(button->get<md::Button>()->isHeld());
  router.move(2, {660, 350});
  router.move(1, {100, 50});  // a finger resting still sends no drag
  tw.frames(1);
  router.up(2, {660, 350});
  tw.frames(1);
  EXPECT_TRUE(button->get<md::Button>()->isHeld()) << "lifting one finger does not let go of the other's control";
  // The first finger slides off the control before it lifts: the control still hears it.
  router.move(1, {900, 600});
  router.up(1, {900, 600});
  tw.frames(1);
  EXPECT_FALSE(button->get<md::Button>()->isHeld());
  // Within a frame the engine delivers presses and releases before drags.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"Accelerator down 1", "Crate down 2", "Crate drag 20,-10 2",
                                                    "Crate up 2", "Accelerator up 1", "Accelerator drag 800,550 1"}));
}

TEST_F(PointerRouterTest, TheMouseHighlightsOnlyControls) {
  md::PointerRouter router(*tw.world);
  router.setScreenSize({1280, 720});
  router.move(0, {100, 50});
  EXPECT_EQ(router.hovered(), button);
  router.move(0, {640, 360});
  EXPECT_EQ(router.hovered(), nullptr) << "the crate is no control";
}

TEST_F(PointerRouterTest, TheLayoutFollowsTheWindowSize) {
  md::PointerRouter router(*tw.world);
  router.setScreenSize({2560, 1440});
  EXPECT_EQ(router.targetAt({300, 150}), button) << "the control doubled with the window";
  router.setScreenSize({1280, 720});
  EXPECT_NE(router.targetAt({300, 150}), button);
}

}  // namespace
