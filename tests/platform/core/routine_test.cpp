// Timed steps: waits in game time, standing still while paused, and ending with their
// component's object when it is hidden or removed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/fault.h"
#include "support/test_world.h"

namespace {

// Waits `seconds`, records the frame it woke in, and repeats `times` times.
class Waiter : public md::Component {
 public:
  static void describe(md::TypeBuilder<Waiter>&) {}
  // The frame number is recorded before the next wait starts, so a later entry shows whether waits
  // drift when run back to back.
  md::Routine waitLoop(double seconds, int times) {
    for (int i = 0; i < times; ++i) {
      co_await md::waitSeconds(seconds);
      woke.push_back(world().time().frame);
    }
  }
  // Both flags sit after the hide but in different resumptions: the first shows that hiding does
  // not cut the running code short, the second can only be set if the ended routine is resumed.
  md::Routine hideSelfThenWait() {
    co_await md::waitSeconds(0.1);
    object().setActive(false);
    afterHide = true;  // runs on to the next wait
    co_await md::nextFrame();
    resumedAfterHide = true;
  }
  md::Routine failLater() {
    co_await md::nextFrame();
    throw md::Fault("timer broke");
  }
  // Frame numbers go on counting while the time scale is 0, unlike the waits themselves.
  std::vector<uint64_t> woke;
  bool afterHide = false;
  bool resumedAfterHide = false;
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.registry.add<Waiter>("Waiter");
    tw.make();
    waiter = &tw.world->createObject("W").add<Waiter>();
  }
  mdtest::TestWorld tw;
  // Points into the world held by `tw`, so it is good only while that world and object "W" last.
  Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, TwoSecondsAtSixtyFramesEndInTheHundredAndTwentiethFrame) {
  // Two seconds at 60 frames are 120 frames; the second wait starts in frame 120 and so ends in
  // 240.
  waiter->start(waiter->waitLoop(2.0, 2));
  tw.frames(240);
  EXPECT_EQ(waiter->woke, (std::vector<uint64_t>{120, 240}));
}

TEST_F(RoutineTest, WaitsStandStillWhilePausedHoweverLong) {
  waiter->start(waiter->waitLoop(1.0, 1));
  tw.frames(30);
  tw.world->setTimeScale(0);
  tw.frames(600);
  EXPECT_TRUE(waiter->woke.empty());
  tw.world->setTimeScale(1);
  // Half the wait was left at the pause: 30 frames before it, 600 paused and 30 after make 660.
  // Stopping at 29 first catches a wake that comes one frame early.
  tw.frames(29);
  EXPECT_TRUE(waiter->woke.empty());
  tw.frames(1);
  EXPECT_EQ(waiter->woke, (std::vector<uint64_t>{660}));
}

TEST_F(RoutineTest, NextFrameWaitsDoNotResumeWhilePaused) {
  waiter->start(waiter->failLater());
  tw.world->setTimeScale(0);
  tw.frames(5);
  EXPECT_EQ(tw.errors(), 0u);
  tw.world->setTimeScale(1);
  tw.frames(1);
  EXPECT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.log.lines().back().text, "Waiter on 'W' failed in timed step: timer broke");
}

TEST_F(RoutineTest, HidingOrRemovingTheObjectEndsItsRoutines) {
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removed" : "hidden");
    md::SceneObject& o = tw.world->createObject("Other");
    Waiter& w = o.add<Waiter>();
    // Half a second is 30 frames, so the end after 10 catches the routine in mid-wait and the 60
    // that follow would show a wake.
    w.start(w.waitLoop(0.5, 1));
    tw.frames(10);
    if (remove)
      tw.world->remove(o);
    else
      o.setActive(false);
    tw.frames(60);
    // A removed object's component must not be read through `w`; that round is judged by the
    // absence of logged errors.
    if (!remove) {
      EXPECT_TRUE(w.woke.empty());
      o.setActive(true);  // showing again does not bring the routine back
      tw.frames(60);
      EXPECT_TRUE(w.woke.empty());
    }
  }
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(RoutineTest, ARoutineThatHidesItsOwnObjectRunsToItsNextWaitAndEnds) {
  waiter->start(waiter->hideSelfThenWait());
  tw.frames(20);
  EXPECT_FALSE(waiter->object().activeSelf());
  EXPECT_TRUE(waiter->afterHide);
  // Showing the object again tells an ended routine from one merely held back while hidden.
  waiter->object().setActive(true);
  tw.frames(5);
  EXPECT_FALSE(waiter->resumedAfterHide);
}

TEST_F(RoutineTest, ARoutineStartedOnAHiddenObjectNeverRuns) {
  waiter->object().setActive(false);
  // A wait of zero seconds would be over within the five frames if the start had been taken.
  waiter->start(waiter->waitLoop(0.0, 1));
  waiter->object().setActive(true);
  tw.frames(5);
  EXPECT_TRUE(waiter->woke.empty());
}

}  // namespace
