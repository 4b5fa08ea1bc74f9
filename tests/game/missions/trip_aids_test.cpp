// The trip aids: the arrow, the odometer, the countdown and the pick-up.
#include <gtest/gtest.h>

#include <memory>

#include "game/missions/arrow.h"
#include "game/missions/distance_travelled.h"
#include "game/missions/pick_up.h"
#include "game/missions/timer.h"
#include "platform/core/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

// Runs the arrow, odometer, countdown and pick-up each in a small world of its own and checks them
// after a chosen number of frames. The scene structs derive from World, so the test world exists
// before their constructors add objects to it. Unless a test passes a frame length, 60 frames make
// one second. Only the pick-up scene has real physics, and it advances by the fixed physics step.
struct World {
  World() { tw.withGameTypes().make(); }
  md::SceneObject& object(const std::string& name, md::Vec3 at = {0, 0, 0}) {
    md::SceneObject& o = tw.world->createObject(name);
    o.setPosition(at);
    return o;
  }
  mdtest::TestWorld tw;
};

TEST(ArrowTest, PointsAtTheDeliveryMarkerEveryFrame) {
  World w;
  md::SceneObject& marker = w.object("Deliver", {10, 0, 0});
  md::SceneObject& arrow = w.object("Arrow", {0, 2, 0});
  game::Arrow& a = arrow.add<game::Arrow>();
  // The lookup runs as the component is added, so the marker has to exist by then.
  EXPECT_EQ(a.Deliver.get(), &marker);
  w.tw.frames(1);
  // The expected direction is marker minus arrow: (10, 0, 0) - (0, 2, 0) = (10, -2, 0).
  EXPECT_LT(md::angleBetween(arrow.rotation(), md::lookRotation({10, -2, 0})), 0.01f);
  marker.setPosition({0, 2, -5});
  w.tw.frames(1);
  EXPECT_LT(md::angleBetween(arrow.rotation(), md::lookRotation({0, 0, -1})), 0.01f);
}

TEST(ArrowTest, SwitchedOnWhileTheMarkerIsHiddenItKeepsItsMarkerOrStaysAsItIs) {
  World w;
  md::SceneObject& marker = w.object("Deliver", {0, 0, 10});
  marker.setActive(false);
  md::SceneObject& arrow = w.object("Arrow");
  // The 30 degree turn tells an untouched arrow from one aimed at the marker, which lies straight
  // along +z and would give the identity rotation.
  arrow.setRotation(md::euler(0, 30, 0));
  game::Arrow& a = arrow.add<game::Arrow>();
  w.tw.frames(2);
  EXPECT_EQ(a.Deliver.get(), nullptr);
  EXPECT_LT(md::angleBetween(arrow.rotation(), md::euler(0, 30, 0)), 0.01f);
  marker.setActive(true);
  // Switching the arrow off and on repeats the lookup, which can now find the visible marker.
  arrow.setActive(false);
  arrow.setActive(true);
  marker.setActive(false);
  arrow.setActive(false);
  arrow.setActive(true);  // the marker it found stays
  EXPECT_EQ(a.Deliver.get(), &marker);
  // The kept marker is still followed while hidden.
  w.tw.frames(1);
  EXPECT_LT(md::angleBetween(arrow.rotation(), md::identity()), 0.01f);
  EXPECT_EQ(w.tw.errors(), 0u);
}

struct Odometer : World {
  // A negative argument leaves the key unset. The value is stored before the component exists so
  // that its start can read it.
  explicit Odometer(int32_t stored = -1) {
    if (stored >= 0) tw.store.setInt("dist", stored);
    text = &object("DistanceText").add<md::Text>();
    // Starting away from the origin shows that the first frame measures from the car's own
    // position; measuring from zero would add about 1.41 and show 1.
    car = &object("Car", {1, 0, 1});
    odo = &car->add<game::distancetravelled>();
    odo->textdistance = text;
  }
  md::Text* text = nullptr;
  md::SceneObject* car = nullptr;
  game::distancetravelled* odo = nullptr;
};

TEST(OdometerTest, AddsTheStraightLineMovesShowsHalvesUpAndStoresHalvesToEven) {
  Odometer o;
  o.tw.frames(1);
  EXPECT_EQ(o.text->text, "0");
  // The fallback of -1 tells a written 0 from a key that was never written.
  EXPECT_EQ(o.tw.store.getInt("dist", -1), 0);
  o.car->setPosition({1, 0, 2.5f});  // 1.5
  o.tw.frames(1);
  o.car->setPosition({1, 1, 2.5f});  // 1
  o.tw.frames(1);
  // The sum of 1.5 and 1 is a tie, where the two roundings part: the text goes up to 3, the stored
  // number to the even 2.
  EXPECT_FLOAT_EQ(o.odo->distanceTravelled, 2.5f);
  EXPECT_EQ(o.text->text, "3");
  EXPECT_EQ(o.odo->distance, 2);
  EXPECT_EQ(o.tw.store.getInt("dist", -1), 2);
  // The unrounded sum carries on, 2.5 + 1 = 3.5, and here both roundings give 4. Continuing from
  // the stored 2 would give 3.
  o.car->setPosition({1, 1, 3.5f});  // 3.5
  o.tw.frames(1);
  EXPECT_EQ(o.text->text, "4");
  EXPECT_EQ(o.tw.store.getInt("dist", -1), 4);
  o.car->setPosition({4, 5, 3.5f});  // 3-4-5: 8.5
  o.tw.frames(1);
  EXPECT_EQ(o.text->text, "9");
  EXPECT_EQ(o.tw.store.getInt("dist", -1), 8);
}

TEST(OdometerTest, StartsFromZeroOverAStoredValueAndStandingStillChangesNothing) {
  Odometer o(500);
  o.tw.frames(1);  // the start reads 500 into distance; the first step overwrites it
  EXPECT_EQ(o.text->text, "0");
  EXPECT_EQ(o.odo->distance, 0);
  EXPECT_EQ(o.tw.store.getInt("dist", -1), 0);
  const int writes = o.tw.store.writes();
  o.tw.frames(30);
  EXPECT_EQ(o.text->text, "0");
  EXPECT_EQ(o.tw.store.getInt("dist", -1), 0);
  EXPECT_EQ(o.tw.store.writes(), writes + 30);  // rewritten every frame all the same
}

TEST(OdometerTest, TheStartReadsTheStoredValue) {
  Odometer o(500);
  // Called directly because a whole frame would also run the update, which overwrites the value
  // just read.
  o.odo->onStart();
  EXPECT_EQ(o.odo->distance, 500);
}

struct Countdown : World {
  explicit Countdown(float start) {
    numbers = &object("Numbers").add<md::Text>();
    panel = &object("TimeExpired");
    panel->setActive(false);
    timer = &object("Timer").add<game::Timer>();
    timer->Numbers = numbers;
    // Set after the component is added but before any frame; the countdown takes its starting time
    // from here.
    timer->mainTimer = start;
    timer->TimeExpired = panel;
  }
  md::Text* numbers = nullptr;
  md::SceneObject* panel = nullptr;
  game::Timer* timer = nullptr;
};

TEST(TimerTest, CountsDownFromThirtyToZeroAndShowsThePanelOnce) {
  Countdown c(30);
  c.tw.frames(1);
  // One frame takes off 1/60 s: 30 - 0.0167 = 29.9833.
  EXPECT_EQ(c.numbers->text, "29.98");
  c.tw.frames(1799);  // 30 s in all: the last frame leaves a hair of time or a hair below 0
  EXPECT_FALSE(c.panel->activeSelf());
  std::string last = c.numbers->text;
  EXPECT_TRUE(last == "0.00" || last == "0.01") << last;
  int frames = 0;
  // Rounding over 1800 subtractions decides how many frames remain. A hair above zero needs one
  // frame to count below it and another for the time-up step; a hair below needs only the latter.
  while (!c.timer->timeUp()) {
    ASSERT_LT(++frames, 3);
    c.tw.frames(1);
    EXPECT_NE(c.numbers->text[0], '-') << c.numbers->text;
  }
  EXPECT_EQ(c.numbers->text, "0.00");
  EXPECT_TRUE(c.panel->activeSelf());
  EXPECT_FALSE(c.timer->canCount);
  EXPECT_EQ(c.timer->remaining(), 0.0f);
  c.panel->setActive(false);  // dismissed: later frames do not bring it back
  c.tw.frames(120);
  EXPECT_FALSE(c.panel->activeSelf());
  EXPECT_EQ(c.numbers->text, "0.00");
}

TEST(TimerTest, TheNegativeRemainderOfTheLastCountingFrameShowsZero) {
  Countdown c(0.05f);
  // Two long frames replace the drift with a known overshoot: 0.05 - 0.04 leaves 0.01, and the
  // next frame leaves about -0.03.
  c.tw.frames(1, 0.04f);
  EXPECT_EQ(c.numbers->text, "0.01");
  c.tw.frames(1, 0.04f);  // 0.01 - 0.04: counted below 0
  EXPECT_LT(c.timer->remaining(), 0.0f);
  EXPECT_EQ(c.numbers->text, "0.00");
  EXPECT_FALSE(c.panel->activeSelf());  // the time-up step is the next frame's
  c.tw.frames(1, 0.04f);
  EXPECT_TRUE(c.panel->activeSelf());
  // The time-up step also resets the negative remainder to exactly 0.
  EXPECT_EQ(c.timer->remaining(), 0.0f);
}

TEST(TimerTest, PausedItStandsStillAndSwitchedOffItStaysFrozen) {
  Countdown c(10);
  c.tw.frames(60);
  c.tw.world->setTimeScale(0);
  c.tw.frames(600);
  EXPECT_EQ(c.numbers->text, "9.00");
  c.tw.world->setTimeScale(1);
  c.timer->canCount = false;
  // These 20 seconds exceed the 9 left, so a timer still counting would have shown the panel.
  c.tw.frames(1200);
  EXPECT_EQ(c.numbers->text, "9.00");
  EXPECT_FALSE(c.panel->activeSelf());
}

// A hold point and a 1 kg box on real physics, pressed and released as the input step would.
struct PickUpScene : World {
  PickUpScene() {
    md::World& w = *tw.world;
    w.setPhysics(std::make_unique<md::PhysicsWorld>(w));
    md::World::Batch batch(w);
    md::SceneObject& ground = batch.create("Ground");
    ground.setLocalPosition({0, -0.5f, 0});
    ground.add<md::BoxCollider>().size = {100, 1, 100};
    holder = &batch.create("Truck");
    holder->setLocalPosition({0, 1, 0});
    // As a child of the truck the hold point moves with it; its world height is 1 + 2 = 3.
    hold = &batch.create("TheDest", holder);
    hold->setTag("Dest");
    hold->setLocalPosition({0, 2, 0});
    crate = &batch.create("Crate");
    // Half the box's 0.5 m height, so it rests on the ground, whose top is at y 0.
    crate->setLocalPosition({5, 0.25f, 0});
    body = &crate->add<md::RigidBody>();
    collider = &crate->add<md::BoxCollider>();
    collider->size = {0.5f, 0.5f, 0.5f};
    pick = &crate->add<game::PickUp>();
    batch.commit();
  }
  void steps(int n) { tw.frames(n, md::PhysicsWorld::kFixedStep); }
  void press() { pick->onPointerDown(md::PointerEvent{md::PointerEvent::Kind::Down, 0, {0, 0}, crate}); }
  void release() { pick->onPointerUp(md::PointerEvent{md::PointerEvent::Kind::Up, 0, {0, 0}, crate}); }

  md::SceneObject* holder = nullptr;
  md::SceneObject* hold = nullptr;
  md::SceneObject* crate = nullptr;
  md::RigidBody* body = nullptr;
  md::BoxCollider* collider = nullptr;
  game::PickUp* pick = nullptr;
};

TEST(PickUpTest, HeldItFollowsTheMovingHoldPointAndReleasedItDropsUnderGravity) {
  PickUpScene p;
  p.steps(5);
  EXPECT_EQ(p.pick->TheDest.get(), p.hold);
  p.press();
  EXPECT_TRUE(p.pick->carrying);
  EXPECT_EQ(p.crate->parent(), p.hold);
  EXPECT_EQ(p.crate->position(), p.hold->position());
  // While carried, the box has neither live collider nor gravity, so it cannot push things or sag
  // away from the hold point.
  EXPECT_FALSE(p.collider->isLive());
  EXPECT_FALSE(p.body->useGravity());
  for (int i = 1; i <= 50; ++i) {
    // The truck moves 0.1 m a frame, ending at x 5 after 50 frames. Checking inside the loop
    // catches a box that trails by a frame and catches up later.
    p.holder->setPosition({0.1f * static_cast<float>(i), 1, 0});
    p.steps(1);
    ASSERT_LT(glm::distance(p.crate->position(), p.hold->position()), 1e-4f) << "frame " << i;
  }
  EXPECT_NEAR(p.crate->position().x, 5.0f, 1e-4f);
  p.release();
  EXPECT_FALSE(p.pick->carrying);
  EXPECT_EQ(p.crate->parent(), nullptr);
  EXPECT_TRUE(p.collider->isLive());
  EXPECT_TRUE(p.body->useGravity());
  EXPECT_NEAR(p.crate->position().y, 3.0f, 1e-4f);
  p.steps(100);
  EXPECT_NEAR(p.crate->position().y, 0.25f, 0.02f);  // fell, and landed on its collider
  // Moving the truck by position must not leave the box with sideways speed, so it lands below
  // where it was let go.
  EXPECT_NEAR(p.crate->position().x, 5.0f, 0.05f);
  EXPECT_EQ(p.tw.errors(), 0u);
}

TEST(PickUpTest, APressBeforeTheFirstFrameFindsTheHoldPointAndWithNoneItDoesNothing) {
  PickUpScene p;
  p.press();  // no frame yet: looked up on the press
  EXPECT_TRUE(p.pick->carrying);
  p.release();

  PickUpScene none;
  // Hidden before the first frame, so neither the start nor the press can find it.
  none.hold->setActive(false);
  none.steps(1);
  none.press();
  EXPECT_FALSE(none.pick->carrying);
  EXPECT_TRUE(none.collider->isLive());
  none.release();  // a release of a press that did nothing changes nothing either
  EXPECT_EQ(none.crate->parent(), nullptr);
  EXPECT_EQ(none.tw.errors(), 0u);
}

}  // namespace
