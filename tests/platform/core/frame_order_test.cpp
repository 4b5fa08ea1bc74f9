// The frame order, pinned by recording every hook call of a few components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/fault.h"
#include "support/test_world.h"

namespace {

// Records hook calls as "object.hook" strings in the fixture's vector, which the components reach
// through this global pointer, and compares whole sequences after one or more frames. The fixture
// sets the pointer before it makes the world. Each take() hands over the log so far and empties
// it, so the next expectation covers only later calls. Together the tests pin the order of service
// clocks, first-frame starts, updates, routines, late updates and removals, and show that a
// throwing clock or component does not stop the rest of the frame.
std::vector<std::string>* gCalls = nullptr;

void record(const md::Component& c, const std::string& what) {
  if (gCalls) gCalls->push_back(c.object().name() + "." + what);
}

class Recorder : public md::Component {
 public:
  static void describe(md::TypeBuilder<Recorder>&) {}
  void onCreate() override { record(*this, "create"); }
  void onEnable() override { record(*this, "enable"); }
  void onDisable() override { record(*this, "disable"); }
  void onStart() override { record(*this, "start"); }
  void onUpdate() override { record(*this, "update"); }
  void onLateUpdate() override { record(*this, "late"); }
};

// Starts a timed step on its first frame that waits one frame, and requests removal of
// a named object and a scene change from its every-frame step when asked.
class Driver : public md::Component {
 public:
  static void describe(md::TypeBuilder<Driver>&) {}
  // Runs once, in the driver's first frame, so each driver has a single routine and logs "routine"
  // at most once a frame.
  void onStart() override { start(tick()); }
  void onUpdate() override {
    record(*this, "update");
    // Both requests are one-shot and cleared once served. The pointer must not be kept, since the
    // object it names is gone after the frame ends.
    if (removeTarget) {
      world().remove(*removeTarget);
      removeTarget = nullptr;
    }
    if (spawnChild) {
      world().createObject("Spawned").add<Recorder>();
      spawnChild = false;
    }
  }
  md::Routine tick() {
    for (;;) {
      // The wait comes before the record, so the frame that starts the routine logs nothing from
      // it; the first "routine" entry appears one frame later.
      co_await md::nextFrame();
      record(*this, "routine");
    }
  }
  md::SceneObject* removeTarget = nullptr;
  bool spawnChild = false;
};

class FrameOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls = &calls;
    tw.registry.add<Recorder>("Recorder");
    tw.registry.add<Driver>("Driver");
    tw.make();
  }
  // Runs before the members are destroyed. The vector is declared after the world and so dies
  // first; with the pointer cleared, a hook called while the world goes down records nothing
  // instead of writing to a dead vector.
  void TearDown() override { gCalls = nullptr; }
  // Moves the entries out but leaves the same vector object in place, so gCalls stays valid and
  // recording goes on.
  std::vector<std::string> take() { return std::exchange(calls, {}); }

  mdtest::TestWorld tw;
  std::vector<std::string> calls;
};

TEST_F(FrameOrderTest, BatchCreatesAndSwitchesOnInCreationOrderThenStartsNextFrame) {
  md::World& w = *tw.world;
  md::World::Batch batch(w);
  auto& a = batch.create("A");
  a.add<Recorder>();
  auto& b = batch.create("B", &a);
  b.add<Recorder>();
  // The log is read only after the commit. It shows each object created and switched on before the
  // next one, parent A ahead of child B.
  batch.commit();
  EXPECT_EQ(take(), (std::vector<std::string>{"A.create", "A.enable", "B.create", "B.enable"}));

  tw.frames(1);
  // Each step runs over all components before the next step begins: both starts, both updates,
  // then both late calls, rather than A's three hooks and then B's.
  EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update", "A.late", "B.late"}));
  tw.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"A.update", "B.update", "A.late", "B.late"}));
}

TEST_F(FrameOrderTest, RoutinesResumeBetweenUpdateAndLateUpdate) {
  md::World& w = *tw.world;
  auto& d = w.createObject("D");
  d.add<Driver>();
  auto& r = w.createObject("R");
  r.add<Recorder>();
  // Drops R.create and R.enable, so the expectation below starts with the frame.
  take();
  tw.frames(1);  // the routine starts in D's onStart and waits a frame
  EXPECT_EQ(take(), (std::vector<std::string>{"R.start", "D.update", "R.update", "R.late"}));
  tw.frames(1);
  // D is older than R, yet its routine entry follows R.update: routines have a step of their own
  // after all the updates.
  EXPECT_EQ(take(), (std::vector<std::string>{"D.update", "R.update", "D.routine", "R.late"}));
}

TEST_F(FrameOrderTest, ComponentCreatedDuringAFrameStartsAndUpdatesNextFrame) {
  md::World& w = *tw.world;
  auto& d = w.createObject("D");
  auto& driver = d.add<Driver>();
  tw.frames(1);
  // The first frame used up D's start and its silent routine wait, so the next one already shows
  // D.routine.
  take();
  driver.spawnChild = true;
  tw.frames(1);
  // Create and enable run at once, inside D's update. The new component then gets neither a start
  // nor an update nor a late call in that frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"D.update", "Spawned.create", "Spawned.enable", "D.routine"}));
  tw.frames(1);
  // Spawned is younger than D but starts ahead of D.update, because the first-frame step comes
  // before all the updates.
  EXPECT_EQ(take(), (std::vector<std::string>{"Spawned.start", "D.update", "Spawned.update", "D.routine",
                                               "Spawned.late"}));
}

TEST_F(FrameOrderTest, RemovalTakesEffectAtFrameEndWithChildren) {
  md::World& w = *tw.world;
  auto& d = w.createObject("D");
  auto& driver = d.add<Driver>();
  auto& victim = w.createObject("V");
  victim.add<Recorder>();
  auto& child = w.createObject("C", &victim);
  child.add<Recorder>();
  tw.frames(1);
  take();
  // Refers to the child, not to the removed object, so its emptying shows that the removal reached
  // down the hierarchy.
  md::ObjectRef ref(&child);
  // D updates before V and C, so the request is made while both still have their update ahead of
  // them in the same frame.
  driver.removeTarget = &victim;
  tw.frames(1);
  // Still called for the rest of the frame; switched off at step 7; gone after.
  EXPECT_EQ(take(), (std::vector<std::string>{"D.update", "V.update", "C.update", "D.routine", "V.late", "C.late",
                                               "V.disable", "C.disable"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.find("V"), nullptr);
  tw.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"D.update", "D.routine"}));
}

TEST_F(FrameOrderTest, HidingSwitchesOffAndShowingSwitchesOnAgain) {
  md::World& w = *tw.world;
  auto& p = w.createObject("P");
  auto& c = w.createObject("C", &p);
  c.add<Recorder>();
  tw.frames(1);
  take();
  p.setActive(false);
  // Hiding the parent changes what the child counts as in the hierarchy but leaves the child's own
  // flag alone.
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(c.activeSelf());
  tw.frames(1);
  p.setActive(true);
  tw.frames(1);
  // Disable and enable stand side by side, so the hidden frame between them called nothing. There
  // is no second C.start: the start belongs to the first frame only.
  EXPECT_EQ(take(), (std::vector<std::string>{"C.disable", "C.enable", "C.update", "C.late"}));
}

TEST_F(FrameOrderTest, AComponentSwitchedOffBeforeItsFirstFrameNeitherStartsNorTicksUntilSwitchedOn) {
  md::World& w = *tw.world;
  auto& early = w.createObject("Early").add<Recorder>();
  w.createObject("Other").add<Recorder>();
  // The component was already switched on when it was added, so this adds a disable after its
  // enable, still ahead of its first start.
  early.setEnabled(false);
  EXPECT_EQ(take(), (std::vector<std::string>{"Early.create", "Early.enable", "Other.create", "Other.enable",
                                               "Early.disable"}));
  tw.frames(2);
  EXPECT_EQ(take(), (std::vector<std::string>{"Other.start", "Other.update", "Other.late", "Other.update",
                                               "Other.late"}));
  // The start was held back rather than lost: it runs in the first frame after switching on.
  early.setEnabled(true);
  tw.frames(1);
  // Ticks in creation order, ahead of Other, from its first frame on.
  EXPECT_EQ(take(), (std::vector<std::string>{"Early.enable", "Early.start", "Early.update", "Other.update",
                                               "Early.late", "Other.late"}));
}

// Records each advance, and throws when told to.
class ClockRecorder : public md::ServiceClock {
 public:
  void advance(float unscaledDelta) override {
    // Records before throwing, so a failing call still shows in the log.
    if (gCalls) gCalls->push_back("clock " + std::to_string(unscaledDelta));
    if (fail) throw std::runtime_error("no signal");
  }
  bool fail = false;
};

TEST_F(FrameOrderTest, ServiceClocksAdvanceFirstByUnscaledTimeAlsoWhilePaused) {
  md::World& w = *tw.world;
  ClockRecorder clock;
  w.addServiceClock(clock);
  w.createObject("R").add<Recorder>();
  take();
  tw.frames(1, 0.5f);
  EXPECT_EQ(take(), (std::vector<std::string>{"clock " + std::to_string(0.5f), "R.start", "R.update", "R.late"}));

  // A time scale of 0 does not reach the clock, which still gets the full 0.25. Updates and late
  // updates go on as well.
  w.setTimeScale(0);
  tw.frames(1, 0.25f);
  EXPECT_EQ(take(), (std::vector<std::string>{"clock " + std::to_string(0.25f), "R.update", "R.late"}));

  clock.fail = true;
  tw.frames(1, 0.25f);
  // The exception stays within the clock step: R gets its usual hooks, and the failure becomes one
  // logged error.
  EXPECT_EQ(take(), (std::vector<std::string>{"clock " + std::to_string(0.25f), "R.update", "R.late"}));
  ASSERT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.log.lines().back().text, "service clock failed: no signal");
}

class Faulty : public md::Component {
 public:
  static void describe(md::TypeBuilder<Faulty>& t) { t.field("target", &Faulty::target); }
  // The tests never set the reference, so using it raises the fault. The logged message names the
  // field as it was registered above.
  void onUpdate() override { target->setActive(false); }
  md::ObjectRef target;
};

TEST_F(FrameOrderTest, AFaultIsLoggedWithNamesAndTheFrameGoesOn) {
  tw.registry.add<Faulty>("Faulty");
  md::World& w = *tw.world;
  w.createObject("Broken").add<Faulty>();
  // Created after Broken, so its update comes after the failing one in the same step and shows
  // that the loop carried on.
  w.createObject("After").add<Recorder>();
  tw.frames(1);
  ASSERT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.log.lines().back().text, "Faulty on 'Broken' failed in onUpdate: reference 'target' is empty");
  EXPECT_EQ(take(), (std::vector<std::string>{"After.create", "After.enable", "After.start", "After.update",
                                               "After.late"}));
}

}  // namespace
