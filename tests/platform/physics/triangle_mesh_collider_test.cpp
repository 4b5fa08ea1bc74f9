// The static triangle-mesh collider: bodies rest on it, line casts and triggers meet it,
// and scene files are refused when its triangles are broken or when it would move.
#include "platform/physics/triangle_mesh_collider.h"

#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/core/fault.h"
#include "support/scene_dir.h"

namespace {

using namespace physics_test;

// The world stays live between a test's calls: floor() adds the mesh, make() adds what meets it,
// and stepTo() then runs physics while ContactLog records what each side hears.
class TriangleMeshTest : public PhysicsTest {
 protected:
  // A live static floor of two triangles, 20 m square, its top at y = 0.
  md::SceneObject& floor() {
    // The mesh fields are filled before commit(), so the floor goes live with its triangles
    // already in place.
    md::World::Batch batch(*world);
    md::SceneObject& o = batch.create("Floor");
    auto& mesh = o.add<md::TriangleMeshCollider>();
    mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    // Both triangles are wound so their normals point up: for 0, 2, 1 the edges (0, 0, 20) and
    // (20, 0, 0) cross to (0, 400, 0). They share the diagonal x + z = 0.
    mesh.triangles = {{0, 2, 1}, {1, 2, 3}};
    o.add<ContactLog>();
    batch.commit();
    return o;
  }
};

TEST_F(TriangleMeshTest, ABodyFallsOntoItAndRestsThere) {
  floor();
  md::SceneObject& ball = make("Ball", {2, 3, -1}, physics_test::ball(0.5f), nullptr, true, {0, 0, 0}, true);
  stepTo(150);
  EXPECT_NEAR(ball.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball.position().x, 2.0f, 0.05f);
  // One "collide" per side over the whole run: resting on the mesh must not report a new contact
  // each step.
  EXPECT_EQ(count("Ball", "collide"), 1);
  EXPECT_EQ(count("Floor", "collide"), 1);
}

TEST_F(TriangleMeshTest, LineCastsAndTriggersMeetIt) {
  md::SceneObject& f = floor();
  // The segment crosses y = 0 at (3, 0, 3), inside the second triangle since x + z > 0.
  const auto hit = physics->lineCast({3, 4, 3}, {3, -4, 3}, md::PhysicsWorld::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &f);
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  // x = 30 lies past the floor's edge at x = 10, so the mesh must not act as an endless plane.
  EXPECT_FALSE(physics->lineCast({30, 4, 3}, {30, -4, 3}, md::PhysicsWorld::kAllLayers));
  // A moving trigger passing through it begins and ends a contact.
  make("Probe", {0, 1, 0}, box({1, 1, 1}, true), nullptr, true, {0, -2, 0});
  // At 0.02 s a step the 1 m box sinks 0.04 per step: its bottom reaches y = 0 after 0.25 s and
  // its top after 0.75 s, well within the 1.2 s run.
  stepTo(60);
  // The probe straddles the diagonal and overlaps both triangles, yet the contact counts once per
  // collider, not once per triangle.
  EXPECT_EQ(count("Probe", "begin"), 1);
  EXPECT_EQ(count("Probe", "end"), 1);
}

// The first two fields are JSON fragments spliced into a scene; an empty ancestor leaves the
// parent without components.
struct Refusal {
  const char* mesh;     // the TriangleMeshCollider's fields
  const char* ancestor; // components of the object's parent
  const char* reason;
};

class TriangleMeshRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(TriangleMeshRefusal, NamesTheObjectComponentAndReason) {
  const Refusal& r = GetParam();
  mdtest::TestWorld tw;
  md::World& world = tw.make();
  mdtest::SceneDir dir;
  const std::string got =
      dir.open(world, std::string(R"({"objects": [{"name": "Base", "components": [)") + r.ancestor +
                          R"(], "children": [{"name": "Road", "components": [{"type": "TriangleMeshCollider", )" +
                          r.mesh + "}]}]}]}");
  // open() returns either kLoaded or the refusal's text, so the checks below only make sense once
  // loading has failed.
  ASSERT_NE(got, mdtest::SceneDir::kLoaded) << r.mesh;
  EXPECT_NE(got.find("object 'Base/Road', component 'TriangleMeshCollider'"), std::string::npos) << got;
  EXPECT_NE(got.find(r.reason), std::string::npos) << got;
}

constexpr const char* kSquare = R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1], [1, 0, 1]])";

// Indices count from 0, so 3 is out of range for 3 vertices. No area covers both a repeated index
// and three points on one line. With an empty vertex list, [0, 1, 2.5] is still refused for its
// form, not its range.
INSTANTIATE_TEST_SUITE_P(
    Faults, TriangleMeshRefusal,
    ::testing::Values(
        Refusal{R"("vertices": [[0, 0, 0]], "triangles": [])", "", "field 'triangles' needs at least one triangle"},
        Refusal{R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [[0, 1, 3]])", "",
                "triangle 0 of field 'triangles' names vertex 3, but there are 3 vertices"},
        Refusal{R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [[0, 1, 2], [0, 0, 2]])", "",
                "triangle 1 of field 'triangles' has no area"},
        Refusal{R"("vertices": [[0, 0, 0], [1, 0, 0], [2, 0, 0]], "triangles": [[0, 1, 2]])", "",
                "triangle 0 of field 'triangles' has no area"},
        Refusal{R"("vertices": [[0, 0]], "triangles": [])", "", "each vertex must be a point [x, y, z]"},
        Refusal{R"("vertices": [[0, 0, 0]], "triangles": [[0, 1]])", "", "each triangle must be three vertex indices"},
        Refusal{"\"vertices\": [], \"triangles\": [[0, 1, 2.5]]", "", "each triangle must be three vertex indices"},
        Refusal{"\"vertices\": {}, \"triangles\": []", "", "expected a list of points"},
        Refusal{R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [[0, 2, 1]])", R"({"type": "RigidBody"})",
                "a triangle mesh stands still, but 'Base' carries a moving RigidBody"}));

// Differs from the last refusal above in isKinematic: a parent body alone is no reason to refuse
// the mesh.
TEST(TriangleMeshRefusal, AKinematicBodyAboveItIsAllowed) {
  mdtest::TestWorld tw;
  md::World& world = tw.make();
  mdtest::SceneDir dir;
  EXPECT_EQ(dir.open(world, std::string(R"({"objects": [{"name": "Lift", "components": [{"type": "RigidBody",
      "isKinematic": true}], "children": [{"name": "Deck", "components": [{"type": "TriangleMeshCollider", )") +
                                kSquare + R"(, "triangles": [[0, 2, 1], [1, 2, 3]]}]}]}]})"),
            mdtest::SceneDir::kLoaded);
}

}  // namespace
