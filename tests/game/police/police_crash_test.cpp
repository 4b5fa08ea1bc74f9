// Police contact: "crash" and fines while a police car touches, "crashexit" and the chase
// reward when a contact ends; on/off flags, not counts. The canvas lookup is made while the
// canvas is shown, whichever comes first of the crash handler and the intro that hides it.
#include "game/police/police_crash.h"

#include <gtest/gtest.h>

#include "game/police/polic_chase_animation.h"
#include "platform/log/debug_log.h"
#include "police_test_support.h"

namespace {

using policetest::ChaseWorld;
using policetest::kFrame;

struct Cast {
  game::PoliceCrash* crash = nullptr;
  game::Money* wallet = nullptr;
};

// The chase cast with the crash handler on the player's vehicle and the intro object, in
// the order asked for.
Cast build(ChaseWorld& cw, bool introFirst) {
  Cast cast;
  md::World::Batch b(cw.w());
  auto addIntro = [&] {
    auto& intro = b.create("Intro").add<game::PolicChaseAnimation>();
    intro.FirstCamAnim = &ChaseWorld::introCamera(b);
  };
  if (introFirst) addIntro();
  ChaseWorld::camera(b);
  md::SceneObject& player = b.create("PlayerVehicle");
  player.setTag("Player");
  cast.crash = &player.add<game::PoliceCrash>();
  cast.wallet = &ChaseWorld::canvas(b);
  if (!introFirst) addIntro();
  b.commit();
  return cast;
}

TEST(PoliceCrashOrder, TheCanvasIsFoundWhileShownWhicheverOrderTheSceneListsThem) {
  for (bool introFirst : {true, false}) {
    SCOPED_TRACE(introFirst ? "intro first" : "crash handler first");
    ChaseWorld cw;
    const Cast cast = build(cw, introFirst);
    cw.tw.frames(1, kFrame);
    // The intro has hidden the canvas in this first round; the handler still holds it.
    ASSERT_FALSE(cast.wallet->object().activeSelf());
    EXPECT_EQ(cast.crash->GameCanvas.get(), &cast.wallet->object());
    cast.crash->onTriggerEnter(cw.tw.taggedCollider("Police"));
    EXPECT_TRUE(cast.wallet->fines);
    EXPECT_EQ(cw.tw.errors(), 0u);
  }
}

class PoliceCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Cast cast = build(cw, false);
    crash = cast.crash;
    wallet = cast.wallet;
    cw.tw.frames(1, kFrame);
  }
  std::size_t logged(const char* line) const { return cw.tw.log.count(line, md::LogLevel::Info); }
  bool fined() const { return wallet->fines && !wallet->policechase; }
  bool rewarded() const { return wallet->policechase && !wallet->fines; }

  ChaseWorld cw;
  game::PoliceCrash* crash = nullptr;
  game::Money* wallet = nullptr;
};

TEST_F(PoliceCrashTest, APoliceContactLogsCrashAndFinesUntilItEnds) {
  md::Collider& police = cw.tw.taggedCollider("Police");
  ASSERT_TRUE(rewarded());
  crash->onTriggerEnter(police);
  EXPECT_EQ(logged("crash"), 1u);
  EXPECT_TRUE(fined());
  crash->onTriggerExit(police);
  EXPECT_EQ(logged("crashexit"), 1u);
  EXPECT_TRUE(rewarded());
}

TEST_F(PoliceCrashTest, OtherTagsAndLetterCaseChangeNothing) {
  wallet->policechase = false;  // neither flag on: any write would show
  for (const char* tag : {"police", "POLICE", "Player", "Untagged", "HighwaySpeed"}) {
    md::Collider& other = cw.tw.taggedCollider(tag);
    crash->onTriggerEnter(other);
    crash->onTriggerExit(other);
  }
  EXPECT_FALSE(wallet->policechase);
  EXPECT_FALSE(wallet->fines);
  EXPECT_EQ(logged("crash"), 0u);
  EXPECT_EQ(logged("crashexit"), 0u);
}

TEST_F(PoliceCrashTest, TwoCarsTouchingAndOneLeavingEndsTheFines) {
  md::Collider& first = cw.tw.taggedCollider("Police");
  md::Collider& second = cw.tw.taggedCollider("Police");
  crash->onTriggerEnter(first);
  crash->onTriggerEnter(second);
  EXPECT_EQ(logged("crash"), 2u);
  EXPECT_TRUE(fined());
  crash->onTriggerExit(first);
  EXPECT_EQ(logged("crashexit"), 1u);
  EXPECT_TRUE(rewarded());  // although the second car still touches
  crash->onTriggerExit(second);
  EXPECT_EQ(logged("crashexit"), 2u);
  EXPECT_TRUE(rewarded());
}

TEST(PoliceCrashWithoutCanvas, FaultsOnContactNamingTheField) {
  ChaseWorld cw;
  md::World::Batch b(cw.w());
  game::PoliceCrash* crash = &b.create("PlayerVehicle").add<game::PoliceCrash>();
  b.commit();
  cw.tw.frames(1, kFrame);
  EXPECT_FALSE(crash->GameCanvas);
  // Called as the engine calls a contact hook: guarded, the fault logged.
  cw.w().guarded(*crash, "onTriggerEnter", [&] { crash->onTriggerEnter(cw.tw.taggedCollider("Police")); });
  ASSERT_EQ(cw.tw.errors(), 1u);
  EXPECT_EQ(cw.tw.log.lines().back().text,
            "PoliceCrash on 'PlayerVehicle' failed in onTriggerEnter: reference 'GameCanvas' is empty");
}

}  // namespace
