// The shipped police-chase scene, built with its objects in other orders than the file's:
// the spawner's pattern, the crash handler's canvas and the intro's hiding are ordered by
// the engine's creation-before-first-frame rule, never by where an object stands in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "game/economy/money.h"
#include "game/police/polic_chase_animation.h"
#include "game/police/police_crash.h"
#include "game/police/radar.h"
#include "game/progress/select_car_final.h"
#include "platform/scene/scene_library.h"
#include "police_test_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using policetest::ChaseWorld;
using policetest::kFrame;

// Positions in the build list, as openScene takes them.
constexpr int kMainMenu = 0;
constexpr int kPoliceChase = 3;
const fs::path kScenes = MD_TEST_DIR "/../scenes";

// A file that is absent or malformed makes parse throw, so the test fails here and not on an empty
// scene.
nlohmann::json readJson(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// Every order the test tries: the file's, reversed, each object moved to the front, and a
// few shuffles.
std::vector<std::vector<std::size_t>> orders(std::size_t n) {
  // Each order is a list of indexes into the scene's objects; this one, 0 to n-1, is the file's
  // own.
  std::vector<std::size_t> file(n);
  for (std::size_t i = 0; i < n; ++i) file[i] = i;
  std::vector<std::vector<std::size_t>> out{file, {file.rbegin(), file.rend()}};
  // Starts at 1, because moving object 0 to the front would repeat the file's order.
  for (std::size_t i = 1; i < n; ++i) {
    std::vector<std::size_t> front = file;
    // Brings element i to the front and keeps the rest in sequence: with n 4 and i 2, 0 1 2 3
    // becomes 2 0 1 3.
    std::rotate(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(i),
                front.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    out.push_back(front);
  }
  // The fixed seed makes a failing order come up again on the next run with the same standard
  // library.
  std::mt19937 rng(12);
  for (int k = 0; k < 8; ++k) {
    // Shuffles the list in place, each time from the previous result, so the orders built from the
    // file's sequence must come first. With n 4 the total is 13 orders.
    std::shuffle(file.begin(), file.end(), rng);
    out.push_back(file);
  }
  return out;
}

TEST(PoliceChaseScene, AnyOrderOfTheSceneFilesObjectsGivesTheSameFirstRound) {
  mdtest::TempDir dir;
  for (const auto& entry : fs::directory_iterator(kScenes))
    if (entry.path().extension() == ".json") fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  // Read from the shipped scene, not from the copy in the temporary folder, which each round
  // overwrites.
  const nlohmann::json chase = readJson(kScenes / "police_chase.json");
  const std::size_t n = chase["objects"].size();

  for (const std::vector<std::size_t>& order : orders(n)) {
    nlohmann::json reordered = chase;
    reordered["objects"] = nlohmann::json::array();
    std::string names;
    for (std::size_t i : order) {
      reordered["objects"].push_back(chase["objects"][i]);
      const nlohmann::json& o = chase["objects"][i];
      // An entry without a name is listed by its instance value, so the trace can show the whole
      // order when a check fails.
      names += (o.contains("name") ? o["name"] : o["instance"]).get<std::string>() + " ";
    }
    SCOPED_TRACE(names);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scene is opened.
    std::ofstream(dir.path() / "police_chase.json") << reordered.dump(2);

    ChaseWorld cw;
    cw.tw.store.setInt("policespawn", 1);  // Police1 hidden, Police2 the first car shown
    md::SceneLibrary scenes(dir.path().string());
    md::World& w = cw.w();
    w.setSceneSource(&scenes);
    w.openScene(kMainMenu);
    w.find("SelectCarFinal")->get<game::SelectCarFinal>()->selectVehicle(1);
    w.openScene(kPoliceChase);
    // A single frame: the checks below see the state right after the first round.
    cw.tw.frames(1, kFrame);

    // The wallet is listed although its canvas is hidden by now; the size check guards the front()
    // calls that follow.
    const auto& wallets = w.componentsOf(*cw.tw.registry.find("Money"));
    ASSERT_EQ(wallets.size(), 1u);
    md::SceneObject& canvas = wallets.front()->object();
    EXPECT_EQ(canvas.tag(), "Canvas");
    EXPECT_FALSE(canvas.activeSelf());
    EXPECT_FALSE(w.objectsNamed("CameraRig").front()->activeSelf());
    EXPECT_TRUE(w.objectsNamed("FirstCamAnim").front()->activeSelf());

    auto* crash = w.findWithTag("Player")->get<game::PoliceCrash>();
    ASSERT_NE(crash, nullptr);
    // The handler must have looked the canvas up before the intro hid it, whichever of the two the
    // order lists first.
    EXPECT_EQ(crash->GameCanvas.get(), &canvas);
    auto* radar = w.findWithTag("Player")->getInChildren<game::Radar>();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->moneyclass.get(), wallets.front());

    auto* intro = w.objectsNamed("PoliceChaseIntro").front()->get<game::PolicChaseAnimation>();
    ASSERT_NE(intro, nullptr);
    // If the intro looked before the pattern was applied, it could take Police1 in the orders that
    // list that car first.
    EXPECT_EQ(intro->PoliceCar.get(), w.objectsNamed("Police2").front());
    EXPECT_FALSE(w.objectsNamed("Police1").front()->activeSelf());
    EXPECT_EQ(cw.tw.errors(), 0u);
  }
}

}  // namespace
