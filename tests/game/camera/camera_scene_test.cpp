// The rig in scene files: the structure it needs is checked when a scene loads, and the
// scene binding gives it the vehicle LoadCarSelected spawned.
#include <gtest/gtest.h>

#include <string>

#include "game/camera/swipe_camera.h"
#include "platform/core/fault.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

// Loads small JSON scenes and checks how the rig's structure and target are settled around the
// load. load() wraps the given objects into a scene and turns the outcome into a string, empty on
// success, and rig() builds the object text that both tests vary. The first test compares load
// errors and runs no frame. The second loads a vehicle with a rig, then runs one frame to see the
// target bound and the chase pose taken. SetUp must register the game types before the world is
// made.
class CameraSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { tw.withGameTypes().make(); }
  /// The load error of a scene holding `objects` (empty: it loaded).
  std::string load(const std::string& objects) {
    const std::string got = dir.open(*tw.world, R"({"objects": [)" + objects + "]}");
    return got == mdtest::SceneDir::kLoaded ? "" : got;
  }
  /// A rig object with the given SwipeCamera fields and children.
  static std::string rig(const std::string& fields, const std::string& children) {
    // `fields` is pasted straight after the type value, so it is either empty or starts with a
    // comma. `children` is the inside of a JSON array, without its brackets.
    return R"({"name": "Rig", "tag": "Cam", "components": [{"type": "SwipeCamera")" + fields +
           R"(}, {"type": "PlayerCameraTarget"}], "children": [)" + children + "]}";
  }
  static constexpr const char* kPivotAndCamera =
      R"({"name": "Pivot", "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]})";

  mdtest::TestWorld tw;
  mdtest::SceneDir dir;
};

TEST_F(CameraSceneTest, TheRigsStructureAndFieldsAreCheckedWhenTheSceneLoads) {
  struct Case {
    std::string objects;
    const char* refusal;  // empty: loads
  };
  const Case cases[] = {
      {rig(R"(, "pivot": "Pivot")", kPivotAndCamera), ""},
      {rig("", kPivotAndCamera), "field 'pivot' must name an object below the rig 'Rig'"},
      {rig(R"(, "pivot": "Pivot")", R"({"name": "Pivot"})"), "the rig needs a Camera on an object below its pivot"},
      {rig(R"(, "pivot": "Pivot")", R"({"name": "Pivot", "components": [{"type": "Camera"}]})"),
       "the rig needs a Camera on an object below its pivot"},
      {rig(R"(, "pivot": "Pivot", "cameraMode": 6)", kPivotAndCamera), "field 'cameraMode' must be 0..5"},
      {rig(R"(, "pivot": "Pivot", "lastCameraMode": -1)", kPivotAndCamera), "field 'lastCameraMode' must be 0..5"},
      {rig(R"(, "pivot": "Pivot", "TPSMaximumFOV": 180)", kPivotAndCamera), "field 'TPSMaximumFOV' must be above 0"},
      {rig(R"(, "pivot": "Pivot", "minOrbitY": 90)", kPivotAndCamera), "field 'minOrbitY' must not be above"},
      {rig(R"(, "pivot": "Pivot", "minimumOrtSize": 0)", kPivotAndCamera), "'minimumOrtSize' and 'maximumOrtSize'"},
      {R"({"name": "Lonely", "components": [{"type": "PlayerCameraTarget"}]})", "carries no SwipeCamera"},
      {R"({"name": "Stand", "components": [{"type": "Rotate", "rotatespeed": 3}]})",
       "field 'rotatespeed' must be within -2..2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    const std::string got = load(c.objects);
    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(got, "");
      continue;
    }
    // An error must name the scene file and an object as well as the reason. Matching by substring
    // lets the table hold only the telling part of a message.
    EXPECT_NE(got.find("s.json: object '"), std::string::npos) << got;
    EXPECT_NE(got.find(c.refusal), std::string::npos) << got;
  }
}

TEST_F(CameraSceneTest, TheBindingTargetsTheSpawnedPlayerBeforeTheFirstFrame) {
  ASSERT_EQ(load(R"({"name": "Car", "tag": "Player", "position": [0, 0, 50],
                     "components": [{"type": "RigidBody", "useGravity": false}]},)" +
                 rig(R"(, "pivot": "Pivot", "cameraMode": 0)", kPivotAndCamera)),
            "");
  md::SceneObject& rigObject = *tw.world->find("Rig");
  auto* camera = rigObject.get<game::SwipeCamera>();
  ASSERT_NE(camera, nullptr);
  // Loading alone leaves the target empty; the single frame below must both bind the vehicle and
  // place the rig behind it.
  EXPECT_FALSE(camera->playerCar);
  tw.frames(1);
  EXPECT_EQ(camera->playerCar.get(), tw.world->find("Car"));
  // The vehicle stands at z = 50 facing +z, so six metres behind and two above is (0, 2, 50 - 6).
  EXPECT_NEAR(glm::distance(rigObject.position(), md::Vec3(0, 2, 44)), 0, 1e-3);
  EXPECT_EQ(tw.errors(), 0u);
}

}  // namespace
