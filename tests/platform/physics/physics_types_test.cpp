// The physics component types on their own: scene-data checks, the vertex list, and a
// world without physics.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "physics_test_support.h"
#include "platform/core/fault.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"

namespace {

using physics_test::ball;
using physics_test::box;

// Reaches the component types by their registered names and drives their validate function and
// JSON field reader directly, so the first two tests need no simulation. The other two run on a
// world whose fixture leaves physics out. One shows that colliders still find their body and that
// nothing moves or reports. The other attaches a physics world afterwards and steps it.
struct NoObjects : md::Resolver {
  // Point data names no objects, so a lookup while the good vertex list is read would throw here
  // and fail the test.
  md::SceneObject& object(const std::string& name) override { throw md::LoadError("no object " + name); }
};

// One component, one change to it, and the expected verdict. An empty problem demands an exactly
// empty refusal; other text only has to occur somewhere in the message.
struct CheckCase {
  const char* type;
  std::function<void(md::Component&)> spoil;  // null: left at its defaults
  const char* problem;                        // a part of the refusal; empty: accepted
};

// The rows sit on the edges of the rules: mass 0 passes and -1 does not, one flat side is enough
// to refuse a box, layer 32 is one past the bits of a 32-bit mask, and three vertices are one
// short.
TEST(PhysicsTypesTest, ValidateRefusesNegativeMassAndEmptySizes) {
  mdtest::TestWorld tw;
  md::World& w = tw.make();
  const CheckCase cases[] = {
      {"RigidBody", nullptr, ""},
      {"RigidBody", [](md::Component& c) { static_cast<md::RigidBody&>(c).mass = 0; }, ""},
      {"RigidBody", [](md::Component& c) { static_cast<md::RigidBody&>(c).mass = -1; }, "'mass' must not be negative"},
      {"BoxCollider", nullptr, ""},
      {"BoxCollider", [](md::Component& c) { static_cast<md::BoxCollider&>(c).size = {1, 0, 1}; }, "'size'"},
      {"BoxCollider", [](md::Component& c) { static_cast<md::BoxCollider&>(c).size = {-1, 1, 1}; }, "'size'"},
      {"BoxCollider", [](md::Component& c) { static_cast<md::Collider&>(c).layer = 32; }, "'layer'"},
      {"SphereCollider", nullptr, ""},
      {"SphereCollider", [](md::Component& c) { static_cast<md::SphereCollider&>(c).radius = 0; }, "'radius'"},
      {"CapsuleCollider", nullptr, ""},
      {"CapsuleCollider", [](md::Component& c) { static_cast<md::CapsuleCollider&>(c).radius = 0; }, "'radius'"},
      {"CapsuleCollider", [](md::Component& c) { static_cast<md::CapsuleCollider&>(c).height = -2; }, "'height'"},
      {"MeshCollider", nullptr, ""},
      {"MeshCollider", [](md::Component& c) { static_cast<md::MeshCollider&>(c).vertices.resize(3); }, "at least 4"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.problem);
    const md::TypeInfo* type = tw.registry.find(c.type);
    ASSERT_NE(type, nullptr);
    md::SceneObject& o = w.createObject("O");
    md::Component& comp = o.add(*type);
    // The casts in the table are unchecked, so a row's type name must match the class its function
    // casts to.
    if (c.spoil) c.spoil(comp);
    const std::string problem = type->validate(comp);
    if (std::string(c.problem).empty())
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST(PhysicsTypesTest, MeshVerticesAreReadAsPointsAndBadOnesRefused) {
  mdtest::TestWorld tw;
  md::World& w = tw.make();
  const md::TypeInfo& type = *tw.registry.find("MeshCollider");
  const md::FieldInfo* field = type.field("vertices");
  ASSERT_NE(field, nullptr);
  auto& mesh = w.createObject("O").add<md::MeshCollider>();
  EXPECT_EQ(mesh.vertices.size(), 8u) << "a unit cube's corners by default";
  NoObjects resolver;

  // The four points replace the eight defaults instead of joining them, which comparing the whole
  // list proves.
  field->applyJson(mesh, nlohmann::json::parse("[[0,0,0],[1,0,0],[0,1,0],[0,0,1.5]]"), resolver);
  EXPECT_EQ(mesh.vertices, (std::vector<md::Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1.5f}}));
  // All four strings are valid JSON, so the LoadError has to come from the field reader: an object
  // for the list, a point with two numbers, a text coordinate, and bare numbers for points.
  for (const char* bad : {"{\"x\": 1}", "[[0,0,0],[1,0]]", "[[0,0,\"z\"]]", "[1,2,3]"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(field->applyJson(mesh, nlohmann::json::parse(bad), resolver), md::LoadError);
  }
}

class NoPhysicsTest : public physics_test::PhysicsTest {
 protected:
  // SetUp asks this before creating the physics world. With false, the physics pointer stays null,
  // so stepTo must wait until a test has set it.
  bool withPhysics() const override { return false; }
};

TEST_F(NoPhysicsTest, CollidersAndBodiesDoNothingWithoutAPhysicsWorld) {
  make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  md::SceneObject& car = makeBody("Car", {0, 5, 0}, {1, 0, 0}, true);
  md::SceneObject& wheel = make("Wheel", {1, 0, 0}, ball(0.5f), &car);
  tw.frames(30);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(car.position(), md::Vec3(0, 5, 0));
  // The wheel has no body of its own; the collider finds the one on its parent, and loses it once
  // that body is disabled.
  EXPECT_EQ(wheel.get<md::Collider>()->attachedBody(), car.get<md::RigidBody>());
  car.get<md::RigidBody>()->setEnabled(false);
  EXPECT_EQ(wheel.get<md::Collider>()->attachedBody(), nullptr);
  world->remove(car);
  tw.frames(1);
  EXPECT_EQ(world->find("Wheel"), nullptr);
}

TEST_F(NoPhysicsTest, APhysicsWorldAddedLaterTakesInWhatIsAlreadyOn) {
  make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  world->setPhysics(std::make_unique<md::PhysicsWorld>(*world));
  // stepTo reads this pointer, so it has to be set before the first step. Gate and ball already
  // overlap, and each hears one begin in that step.
  physics = md::PhysicsWorld::in(*world);
  stepTo(1);
  EXPECT_EQ(count("Ball", "begin"), 1);
  EXPECT_EQ(count("Gate", "begin"), 1);
}

}  // namespace
