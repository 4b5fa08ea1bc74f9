// The scene contract on small build lists: each case starts from ten scenes that hold what
// the contract asks of their build index and breaks one thing.
#include "app/scene_contract.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/check_scenes.h"
#include "game/register_game.h"
#include "platform/register_platform.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Builds scenes as JSON in memory, writes them to a scratch folder and has app::checkScenes judge
// them. soundScenes() gives a list that passes; check() writes it out, runs the checker and
// returns the exit code with both outputs. Most tests change something in that list and compare
// the whole of stderr, so one message too many fails as well. Objects are reached by index, so the
// order in which the builders add them matters. Two tests look at the written contract table
// instead. This helper makes an object with one trigger box, 2 m on each side unless told
// otherwise.
json trigger(const std::string& name, const std::string& tag, std::vector<float> at, std::vector<float> size = {2, 2, 2}) {
  return {{"name", name}, {"tag", tag}, {"position", at},
          {"components", {{{"type", "BoxCollider"}, {"size", size}, {"isTrigger", true}}}}};
}

// The box is 1 m thick and centred at -0.5, so its top lies at height 0, from which the heights in
// the messages are measured. It reaches 200 m from the origin along x and z. It has no isTrigger,
// which makes it solid.
json ground() {
  return {{"name", "Ground"}, {"position", {0, -0.5, 0}},
          {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}};
}

// Scenes that hold what their build index needs: the holder in 0, speed zones in 3, the
// coins and cargo points of 4 along a line, each level's finish.
std::vector<json> soundScenes() {
  // A scene's place in this vector is its build index. Scenes 1 and 2 stay empty because the
  // contract asks nothing of them by index, which leaves them free for tests to fill.
  std::vector<json> scenes(10, json{{"objects", json::array()}});
  scenes[0]["objects"].push_back({{"name", "SelectCarFinal"}, {"components", {{{"type", "SelectCarFinal"}}}}});
  scenes[3]["objects"] = {ground(), trigger("Fast", "HighwaySpeed", {0, 1, 0}), trigger("Slow", "RuralSpeed", {0, 1, 20})};
  json& free = scenes[4]["objects"];
  free.push_back(ground());
  // The ground takes index 0, so Coin n sits at index n, Load n at 30 + n and Deliver at 35; the
  // tests below rely on this. The last coin is at x = 150, still above the ground, and a 2 m
  // trigger centred at height 1 just touches it.
  for (int n = 1; n <= 30; ++n)
    free.push_back(trigger("Coin" + std::to_string(n), "coin" + std::to_string(n), {n * 5.0f, 1, 0}));
  for (int n = 1; n <= 4; ++n)
    free.push_back(trigger("Load" + std::to_string(n), "Load" + std::to_string(n), {n * 20.0f, 1.5f, 30}));
  free.push_back(trigger("Deliver", "Deliver", {0, 1.5f, -30}));
  // Levels 1 to 5 are the scenes with build index 5 to 9, so level 3 is scene 7. The finish
  // trigger sits at index 1, after the ground.
  for (int level = 1; level <= 5; ++level)
    scenes[4 + level]["objects"] = {ground(), trigger("Finish", "Finish" + std::to_string(level), {0, 2, 100}, {12, 4, 2})};
  return scenes;
}

struct Outcome {
  int code;
  std::string out, err;
};

// Writes scene i to "si.json" and lists the files in that order in build.json, so the file number
// in a message is the build index.
Outcome check(const std::vector<json>& scenes) {
  mdtest::TempDir dir;
  json list = json::array();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string file = "s" + std::to_string(i) + ".json";
    dir.write(file, scenes[i].dump());
    list.push_back(file);
  }
  dir.write("build.json", json{{"scenes", list}}.dump());
  std::ostringstream out, err;
  const int code = app::checkScenes(dir.path().string(), out, err);
  // Messages name the file by its place in the folder; the folder itself differs per run.
  std::string e = err.str();
  const std::string prefix = dir.path().string() + "/";
  // A message list can hold the folder more than once, so the search starts over after each cut
  // and stops when nothing is found.
  for (std::size_t at; (at = e.find(prefix)) != std::string::npos;) e.erase(at, prefix.size());
  return {code, out.str(), e};
}

// This is the baseline for the other tests: if the sound list had a fault of its own, its message
// would turn up in each of their comparisons.
TEST(SceneContract, SoundScenesPass) {
  const Outcome r = check(soundScenes());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// A pickup coin and the wallet it pays into, in the car-selection scene (no needs of its own).
json pickupScene() {
  // The wallet object carries both the Money and the AudioSource, in that order. The case that
  // drops the coin sound erases component 1 and relies on it.
  json hud = {{"name", "HudCanvas"},
              {"components", {{{"type", "Money"}}, {{"type", "AudioSource"}, {"clip", "coin"}}}}};
  json coin = trigger("PickupCoin1", "PickupCoin", {0, 1, 10});
  coin["components"].push_back({{"type", "Coincash"}});
  // The order is fixed for the cases below: ground at 0, wallet at 1, coin at 2.
  return {{"objects", {ground(), hud, coin}}};
}

// The first four cases break the lookup of the wallet, the other four the place of the coin. The
// coin's trigger is 2 m high, so at height 9 its underside is at 8 and it floats 8.0 m above the
// ground, past the 3 m allowed. At x = 300 it is beyond the ground's edge at 200, and at height -3
// the slab is above it.
TEST(SceneContract, EachBrokenNeedIsNamedWithFileAndObject) {
  struct Case {
    const char* what;
    std::function<void(json& objects)> breakIt;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"wallet missing", [](json& o) { o.erase(1); },
       "s1.json: no object named \"HudCanvas\" (the wallet pickup coins pay into, with the coin sound; Coincash on "
       "'PickupCoin1' looks it up)\n"},
      {"coin sound missing", [](json& o) { o[1]["components"].erase(1); },
       "s1.json: object 'HudCanvas' carries no AudioSource: object named \"HudCanvas\" (the wallet pickup coins pay "
       "into, with the coin sound; Coincash on 'PickupCoin1' looks it up)\n"},
      {"wallet hidden", [](json& o) { o[1]["active"] = false; },
       "s1.json: object 'HudCanvas' is hidden when the scene starts, but a lookup finds only shown objects: object "
       "named \"HudCanvas\" (the wallet pickup coins pay into, with the coin sound; Coincash on 'PickupCoin1' looks it "
       "up)\n"},
      {"two wallets", [](json& o) { o.push_back(o[1]); },
       "s1.json: more than one object named \"HudCanvas\" (the wallet pickup coins pay into, with the coin sound; "
       "Coincash on 'PickupCoin1' looks it up): 'HudCanvas' and 'HudCanvas'\n"},
      {"coin in a wall",
       [](json& o) {
         // The wall covers heights 0 to 4 and z from 9.5 to 10.5, so the coin's centre at (0, 1,
         // 10) is inside it. It replaces nothing: the ground and the wallet are still sound.
         o.push_back({{"name", "Wall"}, {"position", {0, 2, 10}},
                      {"components", {{{"type", "BoxCollider"}, {"size", {10, 4, 1}}}}}});
       },
       "s1.json: object 'PickupCoin1': its trigger's centre (0.0, 1.0, 10.0) lies inside the solid collider of "
       "'Wall'\n"},
      {"coin over the void", [](json& o) { o[2]["position"] = {300, 1, 0}; },
       "s1.json: object 'PickupCoin1': nothing solid lies under its trigger's centre (300.0, 1.0, 0.0): no vehicle gets "
       "there\n"},
      {"coin under the ground", [](json& o) { o[2]["position"] = {0, -3, 10}; },
       "s1.json: object 'PickupCoin1': nothing solid lies under its trigger's centre (0.0, -3.0, 10.0): no vehicle "
       "gets there\n"},
      {"coin in the sky", [](json& o) { o[2]["position"] = {0, 9, 10}; },
       "s1.json: object 'PickupCoin1': its trigger floats 8.0 m above 'Ground' at (0.0, 0.0, 10.0), out of a "
       "vehicle's reach (at most 3 m)\n"},
  };
  // Each case starts from a fresh list, so one breakage does not carry over into the next.
  for (const Case& c : cases) {
    std::vector<json> scenes = soundScenes();
    scenes[1] = pickupScene();
    c.breakIt(scenes[1]["objects"]);
    const Outcome r = check(scenes);
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_EQ(r.err, c.message) << c.what;
  }
}

TEST(SceneContract, AHoldPointIsCheckedWhereThereIsOne) {
  // A pick-up object copes without a hold point (only a pick-up truck brings one), but two
  // would make its lookup a lottery.
  std::vector<json> scenes = soundScenes();
  json crate = {{"name", "Crate"},
                {"position", {0, 0.3, 0}},
                {"components",
                 {{{"type", "RigidBody"}, {"mass", 4}}, {{"type", "MeshCollider"}}, {{"type", "PickUp"}}}}};
  scenes[1]["objects"] = {ground(), crate};
  // The second check() after << runs only when the expectation fails, so a pass does the work
  // once.
  EXPECT_EQ(check(scenes).code, 0) << check(scenes).err;
  scenes[1]["objects"].push_back({{"name", "TheDest"}, {"tag", "Dest"}});
  EXPECT_EQ(check(scenes).code, 0) << check(scenes).err;
  // The two tagged objects have different names, so the message can show which pair clashes, in
  // the order the scene lists them.
  scenes[1]["objects"].push_back({{"name", "Spare"}, {"tag", "Dest"}});
  const Outcome r = check(scenes);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "s1.json: more than one object tagged \"Dest\" (the hold point of picked-up objects; PickUp on 'Crate' "
            "looks it up): 'TheDest' and 'Spare'\n");
}

TEST(SceneContract, ALookupByAFieldAsksForWhatTheSceneWroteThere) {
  // A view point's tag is the scene's word: none written, nothing is looked up.
  std::vector<json> scenes = soundScenes();
  json point = {{"name", "Roadside"}, {"components", {{{"type", "FixedViewPoint"}}}}};
  scenes[1]["objects"] = json::array({point});
  EXPECT_EQ(check(scenes).code, 0) << check(scenes).err;
  // Writing the tag is what switches the lookup on: the same object in the same scene passed a
  // moment ago.
  scenes[1]["objects"][0]["components"][0]["targetTag"] = "Racer";
  Outcome r = check(scenes);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "s1.json: no object tagged \"Racer\" (the vehicle the view follows; FixedViewPoint on 'Roadside' looks it "
            "up)\n");
  // The car has nothing but a name and the tag, which is enough here: this lookup asks for no
  // component on what it finds.
  scenes[1]["objects"].push_back({{"name", "Car"}, {"tag", "Racer"}});
  r = check(scenes);
  EXPECT_EQ(r.code, 0) << r.err;
}

// The frame is there and tagged, so the lookup itself succeeds; what fails is the demand that the
// found object carry a MirrorFrame. The rear camera is in the scene from the start so that the
// frame is the one thing missing.
TEST(SceneContract, TheMirrorsFrameMustBeOneTheRendererDrawsInto) {
  std::vector<json> scenes = soundScenes();
  json rear = {{"name", "Rear"}, {"tag", "BackCamera"}, {"components", {{{"type", "Camera"}, {"role", "rearView"}}}}};
  json frame = {{"name", "Frame"}, {"tag", "UIMirror"}, {"components", {{{"type", "UIRect"}}}}};
  json mirror = {{"name", "Mirror"}, {"components", {{{"type", "MirrorActivate"}}}}};
  scenes[1]["objects"] = {rear, frame, mirror};
  Outcome r = check(scenes);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "s1.json: object 'Frame' carries no MirrorFrame: object tagged \"UIMirror\" (the rear view's on-screen "
            "frame; MirrorActivate on 'Mirror' looks it up)\n");
  // The component is added inside `scenes`, at the frame's index 1, because the list holds its own
  // copy and a change to `frame` would not reach it.
  scenes[1]["objects"][1]["components"].push_back({{"type", "MirrorFrame"}});
  r = check(scenes);
  EXPECT_EQ(r.code, 0) << r.err;
}

// Both sets of types have to be registered first, since the lookups are gathered from the
// registry.
TEST(SceneContract, EveryDeclaredLookupIsInTheTable) {
  md::TypeRegistry registry;
  md::registerPlatformTypes(registry);
  game::registerGameTypes(registry);
  std::ostringstream out;
  app::writeSceneContract(registry, out);
  int declared = 0;
  for (const app::ComponentLookup& l : app::componentLookups(registry)) {
    ++declared;
    // The search includes the opening bar and the backticks, so it needs a table cell that begins
    // with the type's whole name and not just a mention of it in running text.
    EXPECT_NE(out.str().find("| `" + l.type + "`"), std::string::npos) << l.type;
  }
  // Without a lower bound the test would pass on an empty list of lookups, as the loop would have
  // nothing to check.
  EXPECT_GE(declared, 20);
}

TEST(SceneContract, WhatARigidBodyMovesIsNotScenery) {
  // A coin inside a loose crate is knocked free, and a coin resting on a ramp or a hidden
  // wall is where a vehicle gets.
  std::vector<json> scenes = soundScenes();
  scenes[1] = pickupScene();
  json& o = scenes[1]["objects"];
  // The crate spans 3 m around the coin's own centre, so the coin is well inside it. What
  // separates this from the wall case that fails above is the RigidBody.
  o.push_back({{"name", "Crate"}, {"position", {0, 1, 10}},
               {"components", {{{"type", "RigidBody"}, {"mass", 20}}, {{"type", "BoxCollider"}, {"size", {3, 3, 3}}}}}});
  // This box encloses the coin in the same way and has no RigidBody; being inactive is what keeps
  // it from counting as solid.
  o.push_back({{"name", "HiddenWall"}, {"active", false}, {"position", {0, 1, 10}},
               {"components", {{{"type", "BoxCollider"}, {"size", {3, 3, 3}}}}}});
  const Outcome r = check(scenes);
  EXPECT_EQ(r.code, 0) << r.err;
}

// The indexes follow soundScenes(): 7 is Coin7, 11 is Coin11, 31 is Load1 and 35 is Deliver. Tags
// are compared with their case, so "ruralspeed" does not count as "RuralSpeed". Coin7 tagged
// "coin6" shows that a coin's tag must bear its own number, and Load1 that a solid collider with
// the right tag is not enough. Deliver at height 8 has its underside at 7, hence 7.0 m.
TEST(SceneContract, EachSceneHoldsWhatItsBuildIndexNeeds) {
  struct Case {
    int index;
    std::function<void(json& objects)> breakIt;
    const char* message;
  };
  const std::vector<Case> cases = {
      {0, [](json& o) { o.clear(); },
       "s0.json: no object named \"SelectCarFinal\" (the vehicle-choice holder; it keeps itself alive across every "
       "scene change; the scene needs it)\n"},
      {3, [](json& o) { o[2]["tag"] = "ruralspeed"; },
       "s3.json: no object tagged \"RuralSpeed\" (a speed zone: the colliders a roadside radar fines; the scene needs "
       "it)\n"},
      {4, [](json& o) { o.erase(11); },
       "s4.json: no object named \"Coin11\" (the stored coins, each with its trigger tagged \"coin\" and its number; "
       "the scene needs it)\n"},
      {4, [](json& o) { o[7]["tag"] = "coin6"; },
       "s4.json: object 'Coin7' has no trigger collider tagged \"coin7\" on it or below it: object named \"Coin7\" (the "
       "stored coins, each with its trigger tagged \"coin\" and its number; the scene needs it)\n"},
      {4, [](json& o) { o[31]["components"][0]["isTrigger"] = false; },
       "s4.json: object 'Load1' has no trigger collider tagged \"Load1\" on it or below it: object named \"Load1\" (the "
       "cargo pick-up points, each with its trigger tagged the same; the scene needs it)\n"},
      {4, [](json& o) { o[35]["position"] = {0, 8, -30}; },
       "s4.json: object 'Deliver': its trigger floats 7.0 m above 'Ground' at (0.0, 0.0, -30.0), out of a vehicle's "
       "reach (at most 3 m)\n"},
      {7, [](json& o) { o[1]["tag"] = "Finish2"; },
       "s7.json: no object tagged \"Finish3\" (the finish trigger of level 3; the scene needs it)\n"},
  };
  for (const Case& c : cases) {
    std::vector<json> scenes = soundScenes();
    c.breakIt(scenes[static_cast<std::size_t>(c.index)]["objects"]);
    const Outcome r = check(scenes);
    EXPECT_EQ(r.code, 1) << c.message;
    EXPECT_EQ(r.err, c.message);
  }
}

// A driving scene that spawns one of two cars; the holder comes from scene 0.
json spawnScene(json car2) {
  // The cars are templates, not objects, so none of them stands in the scene until the Spawner
  // brings one in. Car1 carries the Player tag and is sound; the caller decides whether the second
  // car is.
  json car1 = {{"name", "Car1"}, {"tag", "Player"}};
  return {{"templates", {car1, std::move(car2)}},
          {"objects",
           {{{"name", "Spawn"}},
            {{"name", "Spawner"},
             {"components", {{{"type", "LoadCarSelected"}, {"SpawnCar", "Spawn"}, {"Vehicle1", "Car1"}, {"Vehicle2", "Car2"}}}}}}}};
}

TEST(SceneContract, EverySpawnableVehicleIsCheckedOnItsOwn) {
  std::vector<json> scenes = soundScenes();
  scenes[2] = spawnScene({{"name", "Car2"}, {"tag", "Player"}});
  EXPECT_EQ(check(scenes).code, 0) << check(scenes).err;

  // Car1 still has the tag, but that does not cover for Car2: each choice is judged as if it were
  // the one spawned, and the message says which.
  scenes[2] = spawnScene({{"name", "Car2"}});
  Outcome r = check(scenes);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "s2.json: with 'Car2' spawned, no object tagged \"Player\" (the player's vehicle: the template it copies; "
            "LoadCarSelected on 'Spawner' looks it up)\n");

  // The holder is kept from scene 0; without it there, nothing supplies it.
  scenes[2] = spawnScene({{"name", "Car2"}, {"tag", "Player"}});
  scenes[0]["objects"] = json::array();
  r = check(scenes);
  EXPECT_EQ(r.code, 1);
  // The missing holder is reported once, against scene 0 where it belongs, and not again for the
  // spawning scene that depends on it.
  EXPECT_EQ(r.err,
            "s0.json: no object named \"SelectCarFinal\" (the vehicle-choice holder; it keeps itself alive across every "
            "scene change; the scene needs it)\n");
}

TEST(SceneContract, TheShippedTableIsWrittenOut) {
  std::ostringstream out, err;
  EXPECT_EQ(app::sceneContractDoc("", out, err), 0);
  // The thirty coins share one row that gives the first and last name, so the number of coins is
  // fixed here as well.
  EXPECT_NE(out.str().find("| 4 free driving | `Coin1` … `Coin30` | name |"), std::string::npos) << out.str();
  // The streams still hold the text of the first call, so the check on err looks for the message
  // inside it instead of comparing the whole.
  EXPECT_NE(app::sceneContractDoc(MD_TEST_DIR "/no-such-file.md", out, err), 0);
  EXPECT_NE(err.str().find("no-such-file.md: cannot be read"), std::string::npos);
}

}  // namespace
