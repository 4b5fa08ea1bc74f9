// Scene files with camera pieces: a sound camera, mount, view point and drag area load;
// every field out of its range is refused with the file, object, component and reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/fault.h"
#include "platform/render/camera.h"
#include "platform/ui/drag_area.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

// A component with a drag operation, for binding drag areas.
class Swiped : public md::Component {
 public:
  // The scene text names this operation as "Swiped.Swipe", the string given here and not the
  // method's own name, so renaming it breaks the DragArea cases below.
  static void describe(md::TypeBuilder<Swiped>& t) { t.dragOp("Swipe", &Swiped::Swipe); }
  // The body is empty because the cases only check that a drag area binds to the operation at
  // load; no drag is ever sent.
  void Swipe(const md::DragEvent&) {}
};

// Each test gets a fresh world and scene directory. A test passes the JSON of one component to
// load(), which wraps it in a small scene, opens it in the world and answers with the refusal.
class CameraChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the world is made, because every scene that load() writes has a Swiped in
    // it.
    tw.registry.add<Swiped>("Swiped");
    tw.make();
  }
  /// The load error of a one-object scene whose object carries `component` (empty: loaded).
  std::string load(const std::string& component) {
    // Besides Thing, which carries the component under test, the scene holds what its fields may
    // refer to: Swiper as a drag target, and Child as a pivot below Thing. Swiper stands beside
    // Thing, not below it, so it also serves as a pivot that must be refused.
    const std::string got = dir.open(*tw.world, R"({"objects": [{"name": "Swiper", "components": [{"type": "Swiped"}]},
                                         {"name": "Thing", "components": [)" + component +
                            R"(], "children": [{"name": "Child"}]}]})");
    return got == mdtest::SceneDir::kLoaded ? "" : got;
  }
  mdtest::TestWorld tw;
  mdtest::SceneDir dir;
};

TEST_F(CameraChecksTest, SoundPiecesLoadAndFieldsOutOfRangeAreRefusedByName) {
  struct Case {
    const char* component;
    // Only a part of the message is needed, since it is searched for and not compared whole.
    const char* refusal;  // empty: loads
  };
  // Several rows sit right on a limit. A farClip equal to nearClip is refused, so the bound is
  // strict; a viewport at x 0.5 with width 0.6 ends at 1.1, past the screen's edge at 1. An
  // aheadDistance of 38 is under the refused 41, but with a sideOffset of 20 the two span about
  // 42.9.
  const Case cases[] = {
      {R"({"type": "Camera", "fieldOfView": 40, "viewport": [0.7, 0, 0.3, 0.2], "depth": 1})", ""},
      {R"({"type": "Camera", "fieldOfView": 180})", "field 'fieldOfView' must be above 0 and below 180"},
      {R"({"type": "Camera", "orthographicSize": 0})", "field 'orthographicSize' must be above 0"},
      {R"({"type": "Camera", "nearClip": 0})", "field 'nearClip' must be above 0"},
      {R"({"type": "Camera", "nearClip": 5, "farClip": 5})", "field 'farClip' must be above 'nearClip'"},
      {R"({"type": "Camera", "viewport": [0.5, 0, 0.6, 1]})", "field 'viewport' must lie inside the screen"},
      {R"({"type": "Camera", "viewport": [0, 0, 1]})", "field 'viewport': expected [x, y, width, height]"},
      {R"({"type": "Camera", "role": "rearView"})", ""},
      {R"({"type": "Camera", "role": "BackCamera"})", R"(field 'role': expected "view" or "rearView", got "BackCamera")"},
      {R"({"type": "SmoothFollow"})", "field 'tag' must not be empty"},
      {R"({"type": "AttachToTagged"})", "field 'tag' must not be empty"},
      {R"({"type": "VehicleCameraConfig", "chaseDistance": 7.5, "chaseHeight": 2.5})", ""},
      {R"({"type": "VehicleCameraConfig", "chaseDistance": 0.1})", "field 'chaseDistance' must be within 0.5..50"},
      {R"({"type": "VehicleCameraConfig", "chaseHeight": 30})", "field 'chaseHeight' must be within -5..20"},
      {R"({"type": "HoodViewMount", "jitterFixTime": 11})", "field 'jitterFixTime' must be within 0..10"},
      {R"({"type": "HoodViewMount", "jitterDamping": 0})", "field 'jitterDamping' must be within 0.1..100"},
      {R"({"type": "FixedViewPoint", "maxDistance": 50, "aheadDistance": 30})", ""},
      {R"({"type": "FixedViewPoint", "maxDistance": 0})", "field 'maxDistance' must be above 0"},
      {R"({"type": "FixedViewPoint", "aheadDistance": 41})", "field 'aheadDistance' must be within 0..maxDistance"},
      {R"({"type": "FixedViewPoint", "aheadDistance": 38, "sideOffset": 20})", "farther than 'maxDistance'"},
      {R"({"type": "CinematicViewPoint", "pivot": "Child", "path": [[0, 1, 5], [5, 1, 0]]})", ""},
      {R"({"type": "CinematicViewPoint"})", "field 'pivot' must name a child of 'Thing'"},
      {R"({"type": "CinematicViewPoint", "pivot": "Swiper"})", "field 'pivot' must name a child of 'Thing'"},
      {R"({"type": "CinematicViewPoint", "pivot": "Child", "path": [[1, 1, 1]]})", "field 'path' needs at least 2 points"},
      {R"({"type": "CinematicViewPoint", "pivot": "Child", "path": [[1, 1, 1], [1, 1, 1]]})", "must not be all one point"},
      {R"({"type": "CinematicViewPoint", "pivot": "Child", "path": [[1, 1]]})", "each point must be [x, y, z]"},
      {R"({"type": "CinematicViewPoint", "pivot": "Child", "targetFieldOfView": 0})", "field 'targetFieldOfView'"},
      {R"({"type": "DragArea", "onDrag": {"call": "Swiper", "op": "Swiped.Swipe"}})", ""},
      {R"({"type": "DragArea", "onDrag": {"call": "Swiper", "op": "Swiped.Press"}})", "Swiped has no drag operation 'Press'"},
      {R"({"type": "DragArea", "onDrag": {"call": "Thing", "op": "Swiped.Swipe"}})", "object 'Thing' carries no Swiped"},
      {R"({"type": "DragArea", "onDrag": {"call": "Nobody", "op": "Swiped.Swipe"}})", "no object named 'Nobody'"},
      {R"({"type": "DragArea", "onDrag": {"call": "Swiper"}})", R"(expected {"call": OBJECT, "op": "Type.Operation"})"},
  };
  // All rows share one world, and sound rows follow refused ones, so a refusal must also leave the
  // world able to open the next scene.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    const std::string got = load(c.component);
    // Sound rows need their own check: searching for an empty string succeeds in any text, so the
    // searches below could not tell a wrong refusal from the right one.
    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(got, "");
      continue;
    }
    // The text stops at the opening quote because the component's name differs from row to row.
    EXPECT_NE(got.find("s.json: object 'Thing', component '"), std::string::npos) << got;
    EXPECT_NE(got.find(c.refusal), std::string::npos) << got;
  }
}

TEST_F(CameraChecksTest, AViewportIsReadAsXYWidthHeight) {
  // An assertion that ends the test here, since after a refused load there may be no Thing to look
  // up below.
  ASSERT_EQ(load(R"({"type": "Camera", "viewport": [0.7, 0.05, 0.25, 0.2]})"), "");
  const md::Camera* cam = tw.world->find("Thing")->get<md::Camera>();
  ASSERT_NE(cam, nullptr);
  // The four numbers all differ, so two swapped fields would show.
  EXPECT_EQ(cam->viewport, (md::ViewRect{0.7f, 0.05f, 0.25f, 0.2f}));
}

}  // namespace
