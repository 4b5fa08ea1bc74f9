// The rig places itself after every component's per-frame step and after the vehicle has
// moved: a per-frame mover created after the rig, and the physics step, both move the
// vehicle before the placement of the same frame sees it.
#include <gtest/gtest.h>

#include "camera_test_support.h"

namespace {

using camera_test::expectNear;

// Moves the vehicle 5 m along x in its every-frame step, as game code (or a teleport) might.
class Mover : public md::Component {
 public:
  static void describe(md::TypeBuilder<Mover>&) {}
  void onUpdate() override { object().setPosition(object().position() + md::Vec3(5, 0, 0)); }
};

class RigOrderTest : public camera_test::RigTest {
 protected:
  void SetUp() override {
    tw.registry.add<Mover>("Mover");
    camera_test::RigTest::SetUp();
  }
};

TEST_F(RigOrderTest, PlacementSeesWhatEveryPerFrameStepDidThisFrame) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  car->add<Mover>();  // created after the rig, so its per-frame step runs after the rig's
  for (int i = 1; i <= 20; ++i) {
    frames(1);
    ASSERT_NEAR(car->position().x, 5.0f * static_cast<float>(i), 1e-4);
    // Within the first second the heading snaps, so the rig is exactly on the chase pose.
    expectNear(rigObject->position(), chasePose(6, 2), 1e-4f, "behind the moved vehicle");
  }
}

class RigPhysicsOrderTest : public camera_test::RigTest {
 protected:
  bool withPhysics() const override { return true; }
};

TEST_F(RigPhysicsOrderTest, PlacementSeesTheVehicleWhereTheFramesPhysicsLeftIt) {
  makeVehicle({0, 0, 0}, 0, {.collider = true});
  makeRig().SetTarget(car);
  drive({0, 0, 20});  // 72 km/h: k = 1 - 0.25 x 0.72
  const float k = 1 - 0.25f * 0.72f;
  int moved = 0;
  for (int i = 0; i < 50; ++i) {
    const float before = car->position().z;
    // Frames of 1/60 s against steps of 1/50 s: some frames step once, some not at all.
    frames(1);
    if (car->position().z > before) ++moved;
    expectNear(rigObject->position(), chasePose(6 * k, 2 * k), 1e-3f, "behind the stepped vehicle");
  }
  EXPECT_GT(moved, 30);
  EXPECT_LT(moved, 50);
}

}  // namespace
