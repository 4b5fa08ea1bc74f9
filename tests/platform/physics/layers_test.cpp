// The layer-pair table: colliders on layers that do not meet neither report contacts nor
// push each other; a scene sets the table with a PhysicsLayers component.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "physics_test_support.h"
#include "platform/core/fault.h"
#include "platform/physics/physics_layers.h"
#include "support/scene_dir.h"

namespace {

using physics_test::ball;
using physics_test::box;
using physics_test::Shape;

// Takes the shape by value, so it can wrap box() or ball() directly; both builders leave the layer
// at 0. make() copies the layer onto the collider before its batch commits, so the collider is on
// that layer from its first step.
Shape onLayer(Shape s, int32_t layer) {
  s.layer = layer;
  return s;
}

class LayersTest : public physics_test::PhysicsTest {};

TEST_F(LayersTest, OnlyLayersThatMeetReportTriggerContacts) {
  struct Case {
    const char* name;
    bool ballIsTrigger;  // else a solid ball on a body
    bool meet;
  };
  const Case cases[] = {{"solid and trigger meet", false, true},
                        {"solid and trigger do not", false, false},
                        {"two triggers meet", true, true},
                        {"two triggers do not", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table outlives a case, so each one starts from a reset table and sets just its own pair.
    physics->resetLayers();
    physics->setLayersMeet(3, 5, c.meet);
    // Set as (3, 5) and read as (5, 3), so a table that stored one direction only would fail here.
    EXPECT_EQ(physics->layersMeet(5, 3), c.meet) << "a pair is the same both ways";
    md::SceneObject& gate = make("Gate", {0, 0, 0}, onLayer(box({2, 2, 2}, true), 3));
    // The ball has a body but no gravity or speed and sits at the gate's centre, so the two
    // overlap on every step and only the table decides whether they report.
    md::SceneObject& b = make("Ball", {0, 0, 0}, onLayer(ball(0.5f, c.ballIsTrigger), 5), nullptr, true);
    // The step counter runs on across cases, so the target is relative to it. Two steps also show
    // that a lasting overlap begins once.
    stepTo(physics->stepsTaken() + 2);
    EXPECT_EQ(count("Ball", "begin"), c.meet ? 1 : 0);
    EXPECT_EQ(count("Gate", "begin"), c.meet ? 1 : 0);
    world->remove(gate);
    world->remove(b);
    // This step runs before the log is cleared, so anything reported because of the removal is
    // dropped too. The next case reuses the names and must count from an empty log.
    stepTo(physics->stepsTaken() + 1);
    heard.clear();
  }
}

TEST_F(LayersTest, SolidsOnLayersThatDoNotMeetPassThroughEachOther) {
  physics->setLayersMeet(0, 7, false);
  make("Floor", {0, -0.5f, 0}, box({10, 1, 10}));
  // Both boxes start with their undersides 0.5 above the floor's top at y = 0. The stone therefore
  // rests with its centre at 0.5, while the ghost falls freely for 100 steps of 0.02 s, about 19.8
  // down, far below -5.
  make("Stone", {-2, 1, 0}, onLayer(box({1, 1, 1}), 0), nullptr, true, {0, 0, 0}, true);
  make("Ghost", {2, 1, 0}, onLayer(box({1, 1, 1}), 7), nullptr, true, {0, 0, 0}, true);
  // Layer 7 meets nothing on layer 0, the floor included.
  stepTo(100);
  EXPECT_NEAR(world->find("Stone")->position().y, 0.5f, 0.05f);
  EXPECT_LT(world->find("Ghost")->position().y, -5);
  EXPECT_EQ(count("Stone", "collide"), 1);
  EXPECT_EQ(count("Ghost", "collide"), 0);
}

TEST_F(LayersTest, ChangingTheTableEndsAContactAtTheNextStep) {
  // Nothing moves in this test, so the end and the new begin can come only from the table.
  make("Gate", {0, 0, 0}, onLayer(box({2, 2, 2}, true), 2));
  make("Ball", {0, 0, 0}, onLayer(ball(0.5f), 4), nullptr, true);
  stepTo(2);
  ASSERT_EQ(count("Ball", "begin"), 1);
  physics->setLayersMeet(2, 4, false);
  stepTo(3);
  EXPECT_EQ(heardBy("Ball").back(), (physics_test::Heard{3, "end", "Ball", "Gate"}));
  physics->setLayersMeet(2, 4, true);
  stepTo(4);
  EXPECT_EQ(heardBy("Ball").back(), (physics_test::Heard{4, "begin", "Ball", "Gate"}));
}

// The near box's face is at x = 2.5 and the far one's at 5.5, both on the line. Layer 9's mask
// lacks bit 6, so the cast goes past the nearer box.
TEST_F(LayersTest, ALineCastOnBehalfOfALayerTakesTheLayersItMeets) {
  make("Near", {3, 0, 0}, onLayer(box({1, 2, 2}), 6));
  make("Far", {6, 0, 0}, onLayer(box({1, 2, 2}), 1));
  physics->setLayersMeet(9, 6, false);
  const auto hit = physics->lineCast({0, 0, 0}, {10, 0, 0}, physics->layerMask(9));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name(), "Far");
  EXPECT_EQ(physics->layerMask(9) & (1u << 6), 0u);
  EXPECT_EQ(physics->layerMask(6) & (1u << 9), 0u);
  // Layers run from 0 to 31, so 32 gets an empty mask.
  EXPECT_EQ(physics->layerMask(32), 0u);
}

// Layer tables name no objects, so a lookup while reading one is an error and throws.
struct NoObjects : md::Resolver {
  md::SceneObject& object(const std::string& name) override { throw md::LoadError("no object " + name); }
};

TEST_F(LayersTest, APhysicsLayersComponentSetsTheTableWhileSwitchedOn) {
  const md::TypeInfo& type = *tw.registry.find("PhysicsLayers");
  NoObjects resolver;
  md::World::Batch batch(*world);
  auto& layers = batch.create("Settings").add<md::PhysicsLayers>();
  // Both fields are filled while the batch is still open, so the table is complete when the commit
  // makes the component live.
  type.field("only")->applyJson(layers, nlohmann::json::parse(R"({"8": [9]})"), resolver);
  type.field("ignore")->applyJson(layers, nlohmann::json::parse("[[1, 2]]"), resolver);
  batch.commit();
  EXPECT_TRUE(physics->layersMeet(8, 9));
  EXPECT_FALSE(physics->layersMeet(8, 0));
  EXPECT_FALSE(physics->layersMeet(31, 8));
  EXPECT_FALSE(physics->layersMeet(8, 8)) << "layer 8 meets only 9, not itself";
  EXPECT_FALSE(physics->layersMeet(2, 1));
  EXPECT_TRUE(physics->layersMeet(0, 1));
  // "only" restricts the layer used as the key, not those it lists: 9 still meets itself.
  EXPECT_TRUE(physics->layersMeet(9, 9));
  // No step is run in this test: commit and switching off must change the table at once.
  layers.setEnabled(false);
  EXPECT_TRUE(physics->layersMeet(8, 0));
  EXPECT_TRUE(physics->layersMeet(1, 2));
}

TEST_F(LayersTest, BadTablesAreRefusedWithTheReason) {
  const md::TypeInfo& type = *tw.registry.find("PhysicsLayers");
  NoObjects resolver;
  auto& layers = world->createObject("Settings").add<md::PhysicsLayers>();
  struct Case {
    const char* field;
    const char* json;
    const char* reason;
  };
  // Each text is valid JSON, so parsing succeeds and the refusal has to come from the field
  // itself.
  const Case cases[] = {
      {"only", "[8, 9]", "expected an object"},
      {"only", R"({"32": [1]})", "0 to 31"},
      {"only", R"({"x": [1]})", "0 to 31"},
      {"only", R"({"8": 9})", "must list the layers"},
      {"only", R"({"8": [1.5]})", "0 to 31"},
      {"ignore", "{}", "expected a list"},
      {"ignore", "[[1]]", "pair of layers"},
      {"ignore", "[[1, -1]]", "0 to 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.json);
    try {
      type.field(c.field)->applyJson(layers, nlohmann::json::parse(c.json), resolver);
      ADD_FAILURE() << "accepted";
    } catch (const md::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// The table as a scene file sets it, and a bad one refused with the file and field named;
// the next scene, with no table, has every pair meet again.
TEST_F(LayersTest, AScenesTableHoldsUntilTheSceneGoes) {
  mdtest::SceneDir dir;
  dir.write("cargo.json", R"({"objects": [{"name": "Physics", "components": [
      {"type": "PhysicsLayers", "only": {"8": [9]}, "ignore": [[3, 4]]}]}]})");
  dir.write("plain.json", R"({"objects": [{"name": "Nothing"}]})");
  dir.write("bad.json", R"({"objects": [{"name": "Physics", "components": [
      {"type": "PhysicsLayers", "ignore": [[3, 40]]}]}]})");
  dir.attach(*world, {"cargo.json", "plain.json", "bad.json"});
  // Scenes are opened by their place in the list given to attach: 0 is cargo, 1 plain, 2 bad.
  world->openScene(0);
  EXPECT_FALSE(physics->layersMeet(8, 0));
  EXPECT_TRUE(physics->layersMeet(9, 8));
  EXPECT_FALSE(physics->layersMeet(4, 3));
  world->openScene(1);
  EXPECT_TRUE(physics->layersMeet(8, 0));
  EXPECT_TRUE(physics->layersMeet(3, 4));
  try {
    world->openScene(2);
    ADD_FAILURE() << "a layer of 40 was accepted";
  } catch (const md::LoadError& e) {
    const std::string what = e.what();
    for (const char* part : {"bad.json", "'Physics'", "'PhysicsLayers'", "'ignore'", "0 to 31"})
      EXPECT_NE(what.find(part), std::string::npos) << what;
  }
  // The scene directory is local to this test and is destroyed before the fixture's world, so the
  // world must drop its source first.
  world->setSceneSource(nullptr);
}

}  // namespace
