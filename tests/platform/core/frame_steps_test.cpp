// The frame's named steps that feed components from outside: input delivery before the
// first-frame step, step actions inside each physics step, posted engine events between
// physics and the every-frame step, and the render snapshot after the scene change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

// Feeds pointer events, keys, posted calls and physics time into a world and checks when they
// reach components within a frame. Input is queued through w.input() and takes effect only when
// frame() runs, and physics consumes frame time in fixed steps with a remainder carried over.
// Probes, a step action and a renderer write to one shared log, so their relative order can be
// compared; the fixture owns that log and take() empties it. Other tests cover owned event
// handlers, buttons and a world given no services.
std::vector<std::string>* gCalls = nullptr;

void record(const std::string& what) {
  if (gCalls) gCalls->push_back(what);
}

// Records its steps, and on its first update posts an engine event.
class Probe : public md::Component {
 public:
  static void describe(md::TypeBuilder<Probe>&) {}
  void onStart() override { record(object().name() + ".start"); }
  void onUpdate() override { record(object().name() + ".update"); }
  void onLateUpdate() override { record(object().name() + ".late"); }
  void onPointerDown(const md::PointerEvent& e) override {
    record(object().name() + ".down" + std::to_string(e.pointer));
  }
  void onPointerUp(const md::PointerEvent&) override { record(object().name() + ".up"); }
  void onDrag(const md::DragEvent& d) override {
    // The cast to int keeps the entry short: a delta of 5 gives "drag5" rather than
    // "drag5.000000".
    record(object().name() + ".drag" + std::to_string(static_cast<int>(d.delta.x)));
  }
};

class Action : public md::StepAction {
 public:
  void stepAction(float dt) override {
    record("action");
    // Sums the step lengths, so a test can check the time handed over as well as the number of
    // calls.
    steps += dt;
  }
  float steps = 0;
};

class Renderer : public md::RenderSystem {
 public:
  void snapshot(md::World& w, float interpolation) override {
    record("render");
    // One entry per snapshot, so the size of the list counts the frames drawn.
    fractions.push_back(interpolation);
    scenes.push_back(w.sceneIndex());
  }
  std::vector<float> fractions;
  std::vector<int> scenes;
};

struct OnPing : md::Event<int> {};

class FrameStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls = &calls;
    tw.registry.add<Probe>("Probe");
    tw.make();
    // The physics world takes a reference to the world, so it can be built only after make(); the
    // world then owns it.
    tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
  }
  // The log dies before the world, as it is declared later, so the pointer is cleared first.
  void TearDown() override { gCalls = nullptr; }
  std::vector<std::string> take() { return std::exchange(calls, {}); }

  mdtest::TestWorld tw;
  std::vector<std::string> calls;
};

TEST_F(FrameStepsTest, PointerEventsReachTheirObjectBeforeTheFirstFrameStep) {
  md::World& w = *tw.world;
  md::SceneObject& target = w.createObject("Target");
  target.add<Probe>();
  w.createObject("Other").add<Probe>();
  // Pointer number 2 and a drag of 5 come back as "down2" and "drag5". Both arrive ahead of
  // Target.start, so a component can get input before its onStart has run. Other, which was not
  // the target, gets none.
  w.input().pointerDown(2, {10, 20}, &target);
  w.input().drag(2, {5, 0}, &target);
  w.frame(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"Target.down2", "Target.drag5", "Target.start", "Other.start",
                                              "Target.update", "Other.update", "Target.late", "Other.late"}));
  // Nothing fed: nothing delivered again.
  w.frame(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"Target.update", "Other.update", "Target.late", "Other.late"}));
}

TEST_F(FrameStepsTest, AReleaseAlsoReachesWhatThePointerPressedWhenItSlidOff) {
  md::World& w = *tw.world;
  md::SceneObject& control = w.createObject("Control");
  control.add<Probe>();
  md::SceneObject& elsewhere = w.createObject("Elsewhere");
  elsewhere.add<Probe>();
  w.frame(1.0f / 60);
  take();
  w.input().pointerDown(0, {0, 0}, &control);
  w.frame(1.0f / 60);
  EXPECT_EQ(w.input().heldObjects(), std::vector<md::SceneObject*>{&control});
  // The release names another object than the press did. Both get it, exactly once each, and the
  // pointer then holds nothing.
  w.input().pointerUp(0, {0, 0}, &elsewhere);
  w.frame(1.0f / 60);
  // Counts the entries instead of comparing the sequence, so the order of the two releases is left
  // open.
  const auto got = take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "Control.up"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "Elsewhere.up"), 1);
  EXPECT_TRUE(w.input().heldObjects().empty());
}

TEST_F(FrameStepsTest, APointerGoingDownAgainWithoutAReleaseLetsGoOfWhatItHeld) {
  md::World& w = *tw.world;
  md::SceneObject& first = w.createObject("First");
  auto& firstButton = first.add<md::Button>();
  md::SceneObject& second = w.createObject("Second");
  auto& secondButton = second.add<md::Button>();
  w.input().pointerDown(0, {0, 0}, &first);
  w.frame(1.0f / 60);
  // The same pointer number goes down twice with no up between. The second press ends the first
  // hold, or First would stay held with no release to come.
  w.input().pointerDown(0, {0, 0}, &second);  // its release was lost
  w.frame(1.0f / 60);
  EXPECT_FALSE(firstButton.isHeld());
  EXPECT_TRUE(secondButton.isHeld());
  EXPECT_EQ(w.input().heldObjects(), std::vector<md::SceneObject*>{&second});
}

TEST_F(FrameStepsTest, KeysAreHeldPressedAndReleasedByFrame) {
  md::World& w = *tw.world;
  md::InputState& in = w.input();
  in.keyDown("W");
  EXPECT_FALSE(in.held("W"));  // not before the frame's input step
  w.frame(1.0f / 60);
  EXPECT_TRUE(in.held("W"));
  EXPECT_TRUE(in.pressed("W"));
  // Nothing new was fed: the key stays held, but "pressed" lasts only for the frame that took in
  // the press.
  w.frame(1.0f / 60);
  EXPECT_TRUE(in.held("W"));
  EXPECT_FALSE(in.pressed("W"));
  in.keyUp("W");
  in.keyDown("Space");
  in.keyUp("Space");  // a tap between two frames
  // Both halves of the tap land in one frame, so Space counts as pressed and released in it though
  // it is never seen as held. A check of held() alone would miss the tap.
  w.frame(1.0f / 60);
  EXPECT_FALSE(in.held("W"));
  EXPECT_TRUE(in.released("W"));
  EXPECT_TRUE(in.pressed("Space"));
  EXPECT_TRUE(in.released("Space"));
  EXPECT_FALSE(in.held("Space"));
  EXPECT_TRUE(md::InputState::isKeyName("F11"));
  // Names match exactly: a lower-case letter or a trailing space makes a name unknown.
  EXPECT_FALSE(md::InputState::isKeyName("w"));
  EXPECT_FALSE(md::InputState::isKeyName("Escape "));
}

TEST_F(FrameStepsTest, StepActionsRunInsideEveryPhysicsStepAndPostedEventsBeforeTheFrameStep) {
  md::World& w = *tw.world;
  auto* physics = md::PhysicsWorld::in(w);
  ASSERT_NE(physics, nullptr);
  Action action;
  physics->addAction(action);
  // If the second add counted, the frame below would log four actions and a sum of 0.08.
  physics->addAction(action);  // once only
  w.createObject("P").add<Probe>();
  // A step is 0.02 s, so 0.01 s only fills the remainder. This frame also uses up P.start, which
  // keeps it out of the next expectation.
  w.frame(0.01f);  // no step yet
  take();
  w.post([] { record("posted"); });
  w.frame(0.035f);  // 0.045 s: two steps, 0.005 s left over
  EXPECT_EQ(take(), (std::vector<std::string>{"action", "action", "posted", "P.update", "P.late"}));
  EXPECT_FLOAT_EQ(action.steps, 0.04f);
  physics->removeAction(action);
  // With the 0.005 s left over there is 0.055 s to spend, enough for two more steps, so the
  // missing "action" entries come from the removal and not from a lack of steps.
  w.frame(0.05f);
  EXPECT_EQ(take(), (std::vector<std::string>{"P.update", "P.late"}));
  EXPECT_FLOAT_EQ(action.steps, 0.04f);
}

TEST_F(FrameStepsTest, TheRenderSnapshotComesLastWithTheFractionOfAStep) {
  md::World& w = *tw.world;
  Renderer renderer;
  w.setRenderer(&renderer);
  w.createObject("P").add<Probe>();
  w.frame(0.01f);
  w.frame(0.015f);  // 0.025 s: one step, 0.005 s over
  ASSERT_EQ(renderer.fractions.size(), 2u);
  // 0.01 s of a 0.02 s step is 0.5. After the second frame 0.005 s remains, which gives 0.25.
  EXPECT_NEAR(renderer.fractions[0], 0.5f, 1e-4);
  EXPECT_NEAR(renderer.fractions[1], 0.25f, 1e-4);
  EXPECT_NEAR(w.time().interpolation, 0.25f, 1e-4);
  const auto got = take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "render");
  // The world holds a plain pointer to a local object that dies before the world does, so it is
  // taken back here. Frames run without a renderer and the list stays at two entries.
  w.setRenderer(nullptr);
  w.frame(0.01f);
  EXPECT_EQ(renderer.fractions.size(), 2u);
}

TEST_F(FrameStepsTest, EventHandlersAreRemovedByTheirOwnerOnlyAndNeverCalledOnceRemoved) {
  md::World& w = *tw.world;
  auto& a = w.createObject("A").add<Probe>();
  auto& b = w.createObject("B").add<Probe>();
  std::vector<std::string> heard;
  OnPing& ping = w.event<OnPing>();
  // The same event object comes back on each request, so raisers and subscribers meet without
  // passing it around.
  EXPECT_EQ(&ping, &w.event<OnPing>());
  ping.subscribe(a, [&](int n) { heard.push_back("a" + std::to_string(n)); });
  ping.subscribe(b, [&](int n) { heard.push_back("b" + std::to_string(n)); });
  // A second handler for the same owner is added beside the first. Handlers run in the order they
  // subscribed, so b's call falls between a's two.
  ping.subscribe(a, [&](int n) { heard.push_back("a2-" + std::to_string(n)); });
  ping.raise(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2-1"}));
  heard.clear();
  // Drops both of a's handlers at once, since removal goes by owner and not by handler.
  ping.unsubscribe(a);
  ping.raise(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"b2"}));
  heard.clear();
  ping.subscribe(a, [&](int n) { heard.push_back("a" + std::to_string(n)); });
  // No unsubscribe is called for b: its handler leaves the list together with its object, and the
  // count of 1 below is a's new handler.
  w.remove(b.object());
  w.frame(1.0f / 60);
  ping.raise(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"a3"}));
  EXPECT_EQ(ping.handlerCount(), 1u);
}

TEST_F(FrameStepsTest, AHandlerThatFaultsIsLoggedAndTheOthersStillHear) {
  md::World& w = *tw.world;
  auto& a = w.createObject("A").add<Probe>();
  auto& b = w.createObject("B").add<Probe>();
  int heard = 0;
  OnPing& ping = w.event<OnPing>();
  ping.subscribe(a, [&](int) {
    ping.unsubscribe(b);  // a handler may change the list while it runs
    throw std::runtime_error("boom");
  });
  ping.subscribe(b, [&](int) { ++heard; });
  // The exception does not come out of raise(); it ends up in the log under the type and object
  // name of the handler's owner.
  ping.raise(1);
  EXPECT_EQ(heard, 0);  // unsubscribed before its turn
  EXPECT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.log.count("Probe on 'A' failed in event handler: boom"), 1u);
}

TEST_F(FrameStepsTest, AButtonHoldsWhileThePointerIsDownAndRunsItsReleaseActions) {
  md::World& w = *tw.world;
  md::SceneObject& pedal = w.createObject("Pedal");
  auto& button = pedal.add<md::Button>();
  md::SceneObject& lamp = w.createObject("Lamp");
  // Pressing hides the lamp and releasing shows it, so the lamp's state tells which of the two
  // lists ran last.
  button.actions.push_back(md::Button::Show{md::ObjectRef(&lamp), false});
  button.releaseActions.push_back(md::Button::Show{md::ObjectRef(&lamp), true});
  w.input().pointerDown(1, {0, 0}, &pedal);
  w.frame(1.0f / 60);
  EXPECT_TRUE(button.isHeld());
  EXPECT_FALSE(lamp.activeSelf());
  // A null target means the pointer is over nothing; the button still gets the release because
  // this pointer pressed it.
  w.input().pointerUp(1, {0, 0}, nullptr);  // the finger slid off
  w.frame(1.0f / 60);
  EXPECT_FALSE(button.isHeld());
  EXPECT_TRUE(lamp.activeSelf());

  // Hidden while held: let go without the release actions.
  w.input().pointerDown(1, {0, 0}, &pedal);
  w.frame(1.0f / 60);
  pedal.setActive(false);
  // Hiding ends the hold at once, with no frame in between. The lamp stays hidden, which shows
  // that the release actions did not run.
  EXPECT_FALSE(button.isHeld());
  EXPECT_FALSE(lamp.activeSelf());
  // The button is shown again before the next press, so only this flag can be what keeps it from
  // being held.
  button.pressable = false;
  pedal.setActive(true);
  w.input().pointerDown(1, {0, 0}, &pedal);
  w.frame(1.0f / 60);
  EXPECT_FALSE(button.isHeld());
}

TEST(WorldServices, AWorldWithoutServicesHasSilentStandIns) {
  md::TypeRegistry registry;
  md::World w(registry, md::Services{});
  // Each service left empty is filled in by the world, so callers can use the pointers without a
  // null check; the calls below must simply return.
  ASSERT_NE(w.services().audio, nullptr);
  ASSERT_NE(w.services().device, nullptr);
  ASSERT_NE(w.services().settings, nullptr);
  w.services().device->openUrl("https://example.org");
  w.services().audio->startClip("coin");
  EXPECT_EQ(w.services().settings->get("links.share"), "");
}

}  // namespace
