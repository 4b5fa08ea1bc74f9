// Random walks through the real car-selection scene: from a random ownership state and
// balance, press only what a player can press (shown, pressable controls; of the stacked
// backward controls only the topmost) and check after every press that the showroom shows
// one vehicle with exactly its own controls, and that money and ownership follow a model.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/money.h"
#include "game/garage/car_select_menu.h"
#include "game/garage/color_changer.h"
#include "game/progress/select_car_final.h"
#include "platform/scene/scene_library.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

constexpr int kCarSelection = 1;
constexpr std::array<int32_t, 9> kPrices{0, 0, 0, 40000, 60000, 90000, 120000, 150000, 200000};
constexpr int32_t kPaintPrice = 100;
// The colour buttons of every panel, in colour-number order.
const std::array<std::string, 10> kColourButtons{"Black", "White", "Blue",  "Green",  "Yellow",
                                                 "Red",   "Pink",  "Blue2", "Orange", "Grey"};

// What the player should see and own, kept apart from the game's own state.
struct Model {
  int shown = 1;  // K, the vehicle on display
  std::array<bool, 9> owned{};
  int32_t cash = 0;
  int chosen = 0;  // the holder's vehicle number
  std::array<int, 9> colour{};  // colour number in force per vehicle
};

// The showroom scene opened as a player reaches it: the main menu first (it brings the
// vehicle-choice holder), then the car selection.
class Showroom {
 public:
  Showroom(const std::vector<int32_t>& flags, int32_t cash) {
    tw.withGameTypes().make();
    tw.store.setInt("Cash", cash);
    for (int k = 2; k <= 8; ++k)
      if (const int32_t flag = flags[static_cast<std::size_t>(k - 2)]; flag != 0)
        tw.store.setInt(md::numbered("locked", k), flag);
    tw.world->setSceneSource(&scenes);
    tw.world->openScene(0);
    tw.world->openScene(kCarSelection);
    tw.frames(1);
    money = world().find("HudCanvas")->get<game::Money>();
    menu = world().find("Showroom")->get<game::CarSelectMenu>();
  }
  md::World& world() { return *tw.world; }
  md::SceneObject& object(const std::string& name) { return *world().objectsNamed(name).front(); }
  bool shown(const std::string& name) { return object(name).activeInHierarchy(); }

  // The controls a player can press now. The backward controls lie on one spot, later
  // siblings on top: only the last shown one can be reached.
  std::vector<md::Button*> pressable() {
    std::vector<md::Button*> out;
    md::Button* topBack = nullptr;
    for (md::SceneObject* o : world().objects()) {
      auto* b = o->get<md::Button>();
      if (!b || !b->isLive() || !b->pressable) continue;
      if (o->name() == "BackButton") continue;  // leaves the showroom
      if (o->parent() && o->parent()->name() == "BackControls")
        topBack = b;
      else
        out.push_back(b);
    }
    if (topBack) out.push_back(topBack);
    return out;
  }

  mdtest::TestWorld tw;
  md::SceneLibrary scenes{MD_TEST_DIR "/../scenes"};
  game::Money* money = nullptr;
  game::CarSelectMenu* menu = nullptr;
};

// Presses `b` and moves the model the way the press should.
void press(Showroom& s, md::Button& b, Model& m) {
  const md::SceneObject& o = b.object();
  const std::string& name = o.name();
  const std::string parent = o.parent() ? o.parent()->name() : "";
  RC_LOG() << "press " << o.path() << "\n";
  b.press();
  const auto numberAfter = [](const std::string& text, std::string_view prefix) {
    return std::stoi(text.substr(prefix.size()));
  };
  if (name.starts_with("Next")) {
    m.shown = numberAfter(name, "Next");
  } else if (name.starts_with("Back")) {
    m.shown = numberAfter(name, "Back");
  } else if (name.starts_with("Select")) {
    m.chosen = numberAfter(name, "Select");
  } else if (name.starts_with("Buy")) {
    const int k = numberAfter(name, "Buy");
    if (m.cash >= kPrices[static_cast<std::size_t>(k)]) {
      m.cash -= kPrices[static_cast<std::size_t>(k)];
      m.owned[static_cast<std::size_t>(k)] = true;
    }
  } else if (name == "WatchAd2") {
    // The video is watched to the end: its reward unlocks vehicle 2.
    s.money->BuyVehicle2();
    m.owned[2] = true;
  } else if (name == "WatchVideoButton") {
    // The money video is watched to the end: its reward pays 30000.
    s.money->HandleShowResult(md::ShowResult::Finished);
    m.cash += 30000;
  } else if (parent.starts_with("ColorChanger")) {
    const int n = numberAfter(parent, "ColorChanger");
    int c = 0;
    for (std::size_t i = 0; i < kColourButtons.size(); ++i)
      if (kColourButtons[i] == name) c = static_cast<int>(i) + 1;
    RC_ASSERT(c != 0);
    if (m.cash >= kPaintPrice) {
      m.cash -= kPaintPrice;
      m.colour[static_cast<std::size_t>(n)] = c;
    }
  } else {
    RC_FAIL("a control the walk does not know: " + o.path());
  }
}

// The first broken rule, or "" when the showroom is as the model says.
std::string problem(Showroom& s, const Model& m) {
  const int K = m.shown;
  const bool ownedK = K == 1 || m.owned[static_cast<std::size_t>(K)];
  const std::string at = " (showing vehicle " + std::to_string(K) + ")";
  for (int n = 1; n <= 8; ++n) {
    if (s.shown(md::numbered("Vehicle", n)) != (n == K)) return md::numbered("Vehicle", n) + " shown wrongly" + at;
    if (s.shown(md::numbered("Select", n)) != (n == K && ownedK)) return md::numbered("Select", n) + " shown wrongly" + at;
    if (s.shown(md::numbered("ColorChanger", n)) != (n == K && ownedK))
      return md::numbered("ColorChanger", n) + " shown wrongly" + at;
    if (n >= 2 && s.shown(md::numbered("Locked", n)) != (n == K && !ownedK))
      return md::numbered("Locked", n) + " shown wrongly" + at;
    if (n >= 2 && s.shown(md::numbered("Next", n)) != (n == K + 1)) return md::numbered("Next", n) + " shown wrongly" + at;
  }
  std::string topBack = "none";
  for (md::SceneObject* b : s.object("BackControls").children())
    if (b->activeInHierarchy()) topBack = b->name();
  const std::string wantBack = K == 1 ? "none" : md::numbered("Back", K - 1);
  if (topBack != wantBack) return "topmost backward control is " + topBack + ", not " + wantBack + at;
  if (s.money->Cash != m.cash)
    return "balance " + std::to_string(s.money->Cash) + ", expected " + std::to_string(m.cash);
  if (s.tw.store.getInt("Cash", 0) != m.cash) return "stored balance differs from " + std::to_string(m.cash);
  for (int k = 2; k <= 8; ++k)
    if ((s.menu->locked[k] != 0) != m.owned[static_cast<std::size_t>(k)])
      return md::numbered("locked", k) + " is " + std::to_string(s.menu->locked[k]);
  if (m.chosen != 0 && s.world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt != m.chosen)
    return "the holder does not hold vehicle " + std::to_string(m.chosen);
  // A paint job shows on the shared material.
  for (int n = 1; n <= 8; ++n) {
    const auto* paint = static_cast<const game::ColorChanger*>(
        s.object(md::numbered("ColorChanger", n)).get(*s.world().registry().find(md::numbered("ColorChanger", n))));
    const int want = m.colour[static_cast<std::size_t>(n)];
    if (paint->colourNumber != want)
      return md::numbered("vehicle", n, "color") + " is " + std::to_string(paint->colourNumber) + ", not " +
             std::to_string(want);
    if (want != 0 && paint->mat->color != paint->colour[want])
      return md::numbered("veh", n, "mat") + " does not show colour " + std::to_string(want);
  }
  if (s.tw.errors() != 0) return "an error was logged: " + s.tw.log.lines().back().text;
  return "";
}

RC_GTEST_PROP(ShowroomWalk, EveryPressKeepsOneVehicleOnDisplayWithExactlyItsOwnControls, ()) {
  const auto flags = *rc::gen::container<std::vector<int32_t>>(7, rc::gen::element<int32_t>(0, 0, 0, 1, 1, 2, -1));
  const auto cash = *rc::gen::oneOf(rc::gen::element<int32_t>(0, 99, 100, 39999, 40000, 200000, 250000, 660000),
                                    rc::gen::inRange<int32_t>(0, 700000));
  const auto choices = *rc::gen::container<std::vector<uint32_t>>(rc::gen::arbitrary<uint32_t>());

  Showroom s(flags, cash);
  Model m;
  m.cash = cash;
  for (int k = 2; k <= 8; ++k) m.owned[static_cast<std::size_t>(k)] = flags[static_cast<std::size_t>(k - 2)] != 0;
  RC_ASSERT(problem(s, m) == "");  // the scene opens on vehicle 1

  for (const uint32_t choice : choices) {
    const std::vector<md::Button*> controls = s.pressable();
    RC_ASSERT(!controls.empty());
    press(s, *controls[choice % controls.size()], m);
    const std::string p = problem(s, m);
    if (!p.empty()) RC_FAIL(p);
  }
}

}  // namespace
