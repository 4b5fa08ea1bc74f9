// Trigger contacts: begin, stay and end on the right steps, to the right components, and
// the ends owed when a side is hidden, switched off or removed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/fault.h"
#include "platform/log/debug_log.h"
#include "physics_test_support.h"

namespace {

using physics_test::ball;
using physics_test::box;
using physics_test::Heard;

// Hides its own object when a contact begins (a pickup coin).
class HideSelfOnBegin : public md::Component {
 public:
  static void describe(md::TypeBuilder<HideSelfOnBegin>&) {}
  void onTriggerEnter(md::Collider&) override { object().setActive(false); }
};

// Hides the other collider's object when a contact begins (a collector).
class HideOtherOnBegin : public md::Component {
 public:
  static void describe(md::TypeBuilder<HideOtherOnBegin>&) {}
  void onTriggerEnter(md::Collider& other) override { other.object().setActive(false); }
};

// Fails on every begin.
class Faulty : public md::Component {
 public:
  static void describe(md::TypeBuilder<Faulty>&) {}
  void onTriggerEnter(md::Collider&) override { throw md::Fault("broken on purpose"); }
};

class TriggerContactTest : public physics_test::PhysicsTest {
 protected:
  void registerMore(md::TypeRegistry& r) override {
    r.add<HideSelfOnBegin>("HideSelfOnBegin");
    r.add<HideOtherOnBegin>("HideOtherOnBegin");
    r.add<Faulty>("Faulty");
  }
};

TEST_F(TriggerContactTest, BallCrossingATriggerBeginsStaysAndEndsOnTheExactSteps) {
  // A ball of radius 0.5 at x = -5 moving at 10 m/s covers 0.2 per step. It overlaps the
  // 2 m box (x in -1..1) while its centre is within 1.5 of 0: from x = -1.4 (step 18) to
  // x = 1.4 (step 32); at step 33 (x = 1.6) it is clear.
  make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  make("Ball", {-5, 0, 0}, ball(0.5f), nullptr, true, {10, 0, 0});
  stepTo(40);

  for (const char* self : {"Ball", "Gate"}) {
    const std::string other = std::string(self) == "Ball" ? "Gate" : "Ball";
    std::vector<Heard> expected{{18, "begin", self, other}};
    for (int s = 19; s <= 32; ++s) expected.push_back({s, "stay", self, other});
    expected.push_back({33, "end", self, other});
    EXPECT_EQ(heardBy(self), expected) << self;
  }
}

// The step a contact begins reports its begin only: stays start at the next step, so a
// contact that lasts a single step is heard as a begin and an end.
TEST_F(TriggerContactTest, TheBeginStepReportsNoStay) {
  // At 50 m/s the ball moves 1 per step; it overlaps the 0.02 thick gate only at x = -0.25.
  make("Gate", {0, 0, 0}, box({0.02f, 2, 2}, true));
  make("Ball", {-5.25f, 0, 0}, ball(0.5f), nullptr, true, {50, 0, 0});
  stepTo(8);
  EXPECT_EQ(heardBy("Ball"), (std::vector<Heard>{{5, "begin", "Ball", "Gate"}, {6, "end", "Ball", "Gate"}}));
  EXPECT_EQ(heardBy("Gate"), (std::vector<Heard>{{5, "begin", "Gate", "Ball"}, {6, "end", "Gate", "Ball"}}));
}

enum class Act { Hide, SwitchOff, Remove };

struct LeaveCase {
  const char* name;
  bool actOnBall;  // else on the trigger
  Act act;
};

class LeavingSideTest : public TriggerContactTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingSideTest, EndGoesOnlyToTheSideStillActive) {
  const LeaveCase& c = GetParam();
  md::SceneObject& gate = make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  md::SceneObject& ballObject = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  stepTo(3);  // begin at 1, stays at 2 and 3
  ASSERT_EQ(count("Ball", "begin"), 1);
  ASSERT_EQ(count("Gate", "stay"), 2);

  md::SceneObject& acted = c.actOnBall ? ballObject : gate;
  const std::string actedName = acted.name();
  const std::string stayingName = c.actOnBall ? "Gate" : "Ball";
  const std::size_t before = heard.size();
  switch (c.act) {
    case Act::Hide: acted.setActive(false); break;
    case Act::SwitchOff: acted.get<md::Collider>()->setEnabled(false); break;
    case Act::Remove: world->remove(acted); break;
  }
  stepTo(6);

  int actedAfter = 0;
  for (std::size_t i = before; i < heard.size(); ++i) actedAfter += heard[i].self == actedName && heard[i].kind != "stay";
  EXPECT_EQ(actedAfter, 0) << "the side that left hears nothing more";
  EXPECT_EQ(count(actedName, "end"), 0);
  EXPECT_EQ(count(stayingName, "begin"), 1);
  ASSERT_EQ(count(stayingName, "end"), 1);
  const Heard last = heardBy(stayingName).back();
  EXPECT_EQ(last.kind, "end");
  EXPECT_EQ(last.other, actedName);
  // Hidden or switched off: told at the next step; removed: told as it goes at the end of
  // the frame whose step (4) still saw it.
  EXPECT_EQ(last.step, 4);
}

INSTANTIATE_TEST_SUITE_P(All, LeavingSideTest,
                         ::testing::Values(LeaveCase{"BallHidden", true, Act::Hide},
                                           LeaveCase{"BallSwitchedOff", true, Act::SwitchOff},
                                           LeaveCase{"BallRemoved", true, Act::Remove},
                                           LeaveCase{"TriggerHidden", false, Act::Hide},
                                           LeaveCase{"TriggerSwitchedOff", false, Act::SwitchOff},
                                           LeaveCase{"TriggerRemoved", false, Act::Remove}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerContactTest, HiddenObjectsTakeNoPartUntilShown) {
  make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  md::SceneObject& b = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  b.setActive(false);
  stepTo(5);
  EXPECT_TRUE(heard.empty());

  b.setActive(true);
  stepTo(6);
  EXPECT_EQ(heardBy("Ball"), (std::vector<Heard>{{6, "begin", "Ball", "Gate"}}));
  EXPECT_EQ(heardBy("Gate"), (std::vector<Heard>{{6, "begin", "Gate", "Ball"}}));
}

TEST_F(TriggerContactTest, StaticCollidersNeverTouchEachOther) {
  make("Zone", {0, 0, 0}, box({4, 4, 4}, true));
  make("Wall", {0, 0, 0}, box({1, 1, 1}));
  make("OtherZone", {1, 0, 0}, box({2, 2, 2}, true));
  make("Ball", {50, 0, 0}, ball(0.5f), nullptr, true);  // far off, so steps have a body
  stepTo(5);
  EXPECT_TRUE(heard.empty());
}

TEST_F(TriggerContactTest, ChildColliderReportsToItsOwnAndItsBodysComponentsOnceEach) {
  md::SceneObject& car = makeBody("Car", {0, 0, 0});
  md::SceneObject& bumper = make("Bumper", {0, 0, 2}, box({1, 1, 1}), &car);
  make("Roof", {0, 0, -2}, box({1, 1, 1}), &car);
  make("Bed", {0, 0, -2}, box({2, 2, 2}, true), &car);  // a trigger of the car itself
  make("Gate", {0, 0, 2.5f}, box({1, 1, 1}, true));
  stepTo(1);

  EXPECT_EQ(bumper.get<md::Collider>()->attachedBody(), car.get<md::RigidBody>());
  EXPECT_EQ(heardBy("Bumper"), (std::vector<Heard>{{1, "begin", "Bumper", "Gate"}}));
  EXPECT_EQ(heardBy("Car"), (std::vector<Heard>{{1, "begin", "Car", "Gate"}}));
  EXPECT_EQ(heardBy("Gate"), (std::vector<Heard>{{1, "begin", "Gate", "Bumper"}}));
  EXPECT_TRUE(heardBy("Roof").empty());
  EXPECT_TRUE(heardBy("Bed").empty()) << "a body's trigger does not touch the body's own colliders";

  // The body moves its children: driving the car out of the gate ends the contact for both.
  car.get<md::RigidBody>()->setVelocity({0, 0, -10});
  stepTo(4);
  EXPECT_EQ(count("Bumper", "end"), 1);
  EXPECT_EQ(count("Car", "end"), 1);
  EXPECT_EQ(count("Gate", "end"), 1);
  EXPECT_EQ(count("Car", "stay"), count("Bumper", "stay"));
}

TEST_F(TriggerContactTest, ABodysTriggerMeetsAStaticTrigger) {
  md::SceneObject& truck = makeBody("Truck", {0, 0, 0});
  make("BackTruck", {0, 1, -2}, box({2, 1, 2}, true), &truck);
  make("Deliver", {0, 1, -3}, box({4, 4, 1}, true));
  stepTo(1);
  EXPECT_EQ(heardBy("BackTruck"), (std::vector<Heard>{{1, "begin", "BackTruck", "Deliver"}}));
  EXPECT_EQ(heardBy("Truck"), (std::vector<Heard>{{1, "begin", "Truck", "Deliver"}}));
  EXPECT_EQ(heardBy("Deliver"), (std::vector<Heard>{{1, "begin", "Deliver", "BackTruck"}}));
}

struct HideCase {
  const char* name;
  bool coinFirst;      // created first, so its side is told first
  bool coinHidesSelf;  // else the ball's component hides the coin
  int coinBegins;
  bool ballHears;  // the coin was still shown when the ball's begin came
};

class HideWhileReportingTest : public TriggerContactTest, public ::testing::WithParamInterface<HideCase> {};

// A hidden object takes no part in contacts, within a step too: a begin from a coin that
// its own begin hid is not told, and then neither is an end.
TEST_P(HideWhileReportingTest, BallHearsBeginThenEndAtTheNextStepAndTheCoinNoEnd) {
  const HideCase& c = GetParam();
  auto makeCoin = [&] {
    md::SceneObject& coin = make("Coin", {0, 0, 0}, box({1, 1, 1}, true));
    if (c.coinHidesSelf) coin.add<HideSelfOnBegin>();
    return &coin;
  };
  md::SceneObject* coin = c.coinFirst ? makeCoin() : nullptr;
  md::SceneObject& b = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  if (!c.coinHidesSelf) b.add<HideOtherOnBegin>();
  if (!coin) coin = makeCoin();
  stepTo(4);

  EXPECT_FALSE(coin->activeSelf());
  if (c.ballHears)
    EXPECT_EQ(heardBy("Ball"), (std::vector<Heard>{{1, "begin", "Ball", "Coin"}, {2, "end", "Ball", "Coin"}}));
  else
    EXPECT_TRUE(heardBy("Ball").empty());
  EXPECT_EQ(count("Coin", "begin"), c.coinBegins);
  EXPECT_EQ(count("Coin", "end"), 0);
  EXPECT_EQ(count("Coin", "stay"), 0);
}

INSTANTIATE_TEST_SUITE_P(All, HideWhileReportingTest,
                         ::testing::Values(HideCase{"CoinFirstHidesItself", true, true, 1, false},
                                           HideCase{"CoinSecondHidesItself", false, true, 1, true},
                                           HideCase{"BallHidesCoinToldFirst", true, false, 1, true},
                                           HideCase{"BallToldFirstHidesCoin", false, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two colliders of one body reach a trigger in the same step (a vehicle's body and its
// load bed): the first begin hides the trigger, so the second is not told at all.
TEST_F(TriggerContactTest, ATriggerHiddenByItsFirstBeginTakesNoPartInTheRestOfTheStep) {
  md::SceneObject& truck = makeBody("Truck", {0, 0, 0});
  truck.add<HideOtherOnBegin>();
  make("Cab", {0, 0, 0.5f}, box({2, 1, 1}), &truck);
  make("Bed", {0, 0, -0.5f}, box({2, 1, 1}, true), &truck);
  md::SceneObject& coin = make("Coin", {0, 0, 0}, ball(0.6f, true));
  stepTo(3);
  EXPECT_FALSE(coin.activeSelf());
  EXPECT_EQ(count("Truck", "begin"), 1) << "the truck's side heard one begin, from whichever collider came first";
  EXPECT_EQ(count("Truck", "end"), 1);
  EXPECT_EQ(count("Cab", "begin") + count("Bed", "begin"), 1);
  EXPECT_EQ(count("Coin", "begin"), 0) << "hidden by the truck's begin, told first";
}

TEST_F(TriggerContactTest, AFaultInOneHookIsLoggedAndTheOthersStillHear) {
  md::SceneObject& gate = make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  gate.add<Faulty>();
  gate.add<physics_test::ContactLog>();  // a second log after the faulty component
  make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  stepTo(2);
  EXPECT_EQ(count("Gate", "begin"), 2);
  EXPECT_EQ(count("Ball", "begin"), 1);
  EXPECT_EQ(count("Gate", "stay"), 2);
  ASSERT_EQ(tw.errors(), 1u);
}

// Opens empty scenes: changing scene just clears the old one.
struct EmptyScenes : md::SceneSource {
  void build(md::World&, int, md::World::Batch&) override {}
  int count() const override { return 1; }
};

TEST_F(TriggerContactTest, BothSidesGoingTogetherTellNobody) {
  for (const bool sceneChange : {false, true}) {
    SCOPED_TRACE(sceneChange ? "scene change" : "both removed");
    md::SceneObject& gate = make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
    md::SceneObject& b = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
    stepTo(physics->stepsTaken() + 1);
    ASSERT_EQ(count("Ball", "begin"), 1);
    EmptyScenes scenes;
    if (sceneChange) {
      world->setSceneSource(&scenes);
      world->openScene(0);
      world->setSceneSource(nullptr);
    } else {
      world->remove(gate);
      world->remove(b);
    }
    stepTo(physics->stepsTaken() + 2);
    EXPECT_EQ(count("Ball", "end"), 0);
    EXPECT_EQ(count("Gate", "end"), 0);
    EXPECT_EQ(world->objects().size(), 0u);
    heard.clear();
  }
}

TEST_F(TriggerContactTest, AnObjectKeptAcrossASceneChangeHearsTheEndOfItsContact) {
  make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  md::SceneObject& b = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  world->keepAcrossScenes(b);
  stepTo(1);
  ASSERT_EQ(count("Ball", "begin"), 1);
  EmptyScenes scenes;
  world->setSceneSource(&scenes);
  world->openScene(0);
  world->setSceneSource(nullptr);
  stepTo(3);
  EXPECT_EQ(count("Ball", "end"), 1);
  EXPECT_EQ(count("Gate", "end"), 0);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(TriggerContactTest, HiddenThenRemovedBeforeTheNextStepStillEndsThePartnersContact) {
  md::SceneObject& gate = make("Gate", {0, 0, 0}, box({2, 2, 2}, true));
  md::SceneObject& b = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  stepTo(1);
  b.setActive(false);  // its end is owed to the gate at the next step...
  world->remove(b);    // ...but the ball's memory goes at the end of this frame
  world->frame(0.001f);
  stepTo(3);
  EXPECT_EQ(count("Ball", "end"), 0);
  EXPECT_EQ(count("Gate", "end"), 1);
  EXPECT_EQ(tw.errors(), 0u);
  world->remove(gate);
  stepTo(4);
}

TEST_F(TriggerContactTest, HidingAParentEndsTheContactOfItsChildTrigger) {
  md::SceneObject& marker = world->createObject("Marker");
  make("LoadZone", {0, 0, 0}, box({2, 2, 2}, true), &marker);
  make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true);
  stepTo(2);
  marker.setActive(false);  // hiding the marker ends the ball's contact with its trigger
  stepTo(3);
  EXPECT_EQ(heardBy("Ball").back(), (Heard{3, "end", "Ball", "LoadZone"}));
  EXPECT_EQ(count("LoadZone", "end"), 0);
  marker.setActive(true);
  stepTo(4);
  EXPECT_EQ(heardBy("Ball").back(), (Heard{4, "begin", "Ball", "LoadZone"}));
}

}  // namespace
