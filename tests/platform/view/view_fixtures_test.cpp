// The camera fixtures: indexed lookups by type, the hood mount's jitter fix, the roadside
// view point's moves and aim, and the cinematic view point's path.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/component_lookup.h"
#include "platform/view/attach_to_tagged.h"
#include "platform/physics/rigid_body.h"
#include "platform/view/cinematic_view_point.h"
#include "platform/view/fixed_view_point.h"
#include "platform/view/hood_view_mount.h"
#include "platform/view/wheel_view_mount.h"
#include "support/test_world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void expectNear(const md::Vec3& got, const md::Vec3& want, float tol) {
  EXPECT_LE(glm::distance(got, want), tol) << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                           << want.x << ", " << want.y << ", " << want.z << ")";
}

class ViewFixturesTest : public ::testing::Test {
 protected:
  void SetUp() override { w = &tw.make(); }
  /// An object, optionally under `parent`, at `at`.
  md::SceneObject& object(const char* name, md::Vec3 at = {0, 0, 0}, md::SceneObject* parent = nullptr) {
    md::SceneObject& o = w->createObject(name, parent);
    o.setLocalPosition(at);
    return o;
  }
  /// True when `o`'s forward axis points at `target`.
  static bool aimsAt(const md::SceneObject& o, md::Vec3 target) {
    return glm::dot(o.rotation() * md::kForward, glm::normalize(target - o.position())) > 0.9999f;
  }
  mdtest::TestWorld tw;
  md::World* w = nullptr;
};

TEST_F(ViewFixturesTest, LookupsFindTheFirstShownComponentOfATypeInTheSceneOrBelowARoot) {
  md::SceneObject& carA = object("CarA");
  md::SceneObject& hiddenMount = object("Hood1", {}, &carA);
  auto& hidden = hiddenMount.add<md::HoodViewMount>();
  hiddenMount.setActive(false);
  auto& shown = object("Hood2", {}, &carA).add<md::HoodViewMount>();
  md::SceneObject& carB = object("CarB");
  auto& other = object("Hood", {}, &carB).add<md::HoodViewMount>();
  EXPECT_EQ(md::firstActive<md::HoodViewMount>(*w), &shown);
  EXPECT_EQ(md::firstActiveIn<md::HoodViewMount>(carA), &shown);
  EXPECT_EQ(md::firstActiveIn<md::HoodViewMount>(carB), &other);
  EXPECT_EQ(md::firstActiveIn<md::WheelViewMount>(carA), nullptr);
  hiddenMount.setActive(true);
  EXPECT_EQ(md::firstActiveIn<md::HoodViewMount>(carA), &hidden);
  carA.setActive(false);
  EXPECT_EQ(md::firstActive<md::HoodViewMount>(*w), &other);
  EXPECT_EQ(md::firstActiveIn<md::HoodViewMount>(carA), nullptr);
  w->remove(carB);
  w->frame(kFrame);
  EXPECT_EQ(md::firstActive<md::HoodViewMount>(*w), nullptr);
}

TEST_F(ViewFixturesTest, TheJitterFixSmoothsBounceButNotTravelAndEndsOnItsPlace) {
  // A vehicle driving at 20 m/s along z whose body bounces 5 cm at 6 Hz.
  md::SceneObject& car = object("Car");
  md::SceneObject& mountObject = object("Hood", {0, 1.2f, 0.8f}, &car);
  auto& mount = mountObject.add<md::HoodViewMount>();
  const md::Vec3 rest = mountObject.localPosition();
  auto bounce = [](int frame) { return 0.05f * std::sin(2 * 3.14159265f * 6 * frame * kFrame); };
  // Runs the frames and answers how far the mount went up and down in them, summed.
  auto run = [&](int from, int to) {
    float path = 0;
    float last = mountObject.position().y;
    for (int i = from; i < to; ++i) {
      car.setPosition({0, bounce(i), 20 * kFrame * i});
      w->frame(kFrame);
      const md::Vec3 p = mountObject.position();
      EXPECT_NEAR(p.z, car.position().z + rest.z, 1e-4) << "frame " << i;  // travel followed exactly
      EXPECT_NEAR(p.x, 0, 1e-5);
      path += std::abs(p.y - last);
      last = p.y;
    }
    return path;
  };
  const float rigid = run(0, 60);  // without a fix the mount bounces with the body
  EXPECT_GT(rigid, 1.0f);
  mount.jitterFixTime = 2;
  mount.FixJitter();
  EXPECT_TRUE(mount.fixing());
  const float fixedFirstSecond = run(60, 120);
  EXPECT_LT(fixedFirstSecond, 0.5f * rigid);
  run(120, 185);
  EXPECT_FALSE(mount.fixing());
  expectNear(mountObject.localPosition(), rest, 1e-6f);
}

TEST_F(ViewFixturesTest, AJitterFixStandsStillWhilePausedAndEndsWhenTheMountIsSwitchedOff) {
  md::SceneObject& car = object("Car");
  md::SceneObject& mountObject = object("Hood", {0, 1, 1}, &car);
  auto& mount = mountObject.add<md::HoodViewMount>();
  mount.FixJitter();
  w->setTimeScale(0);
  for (int i = 0; i < 200; ++i) w->frame(kFrame);
  EXPECT_TRUE(mount.fixing());
  car.setPosition({0, 0.3f, 0});
  w->setTimeScale(1);
  w->frame(kFrame);
  EXPECT_LT(mountObject.position().y, 1.3f - 0.1f);  // the jolt is smoothed
  mountObject.setActive(false);
  EXPECT_FALSE(mount.fixing());
  expectNear(mountObject.localPosition(), {0, 1, 1}, 1e-6f);
  mount.jitterFixTime = 0;
  mountObject.setActive(true);
  mount.FixJitter();
  EXPECT_FALSE(mount.fixing());  // a zero-length fix does nothing
}

TEST_F(ViewFixturesTest, TrackingAimsEveryFrameAndMovesAheadBesideTheWayWhenTooFar) {
  md::SceneObject& car = object("Car");
  car.setTag("Player");
  auto& body = car.add<md::RigidBody>();
  body.setVelocity({20, 0, 0});  // heading along z, sliding along x: "ahead" is the way it goes
  md::SceneObject& pointObject = object("Roadside", {3, 1, 10});
  auto& point = pointObject.add<md::FixedViewPoint>();
  const md::Quat placed = pointObject.rotation();
  EXPECT_EQ(point.watched(), nullptr) << "no target and no tag to look up: nothing watched";
  point.targetTag = "Player";
  EXPECT_EQ(point.watched(), &car);

  w->frame(kFrame);
  EXPECT_EQ(pointObject.rotation(), placed);  // not tracking: left alone
  point.setTracking(true);
  EXPECT_TRUE(aimsAt(pointObject, car.position()));
  expectNear(pointObject.position(), {3, 1, 10}, 0);  // near enough: stays where it stands

  car.setPosition({60, 0, 0});
  w->frame(kFrame);
  // 25 m ahead along +x, 8 m to the right of that way (-z), 2 m up.
  expectNear(pointObject.position(), {85, 2, -8}, 1e-4f);
  EXPECT_TRUE(aimsAt(pointObject, car.position()));
  car.setPosition({130, 0, 0});
  w->frame(kFrame);
  expectNear(pointObject.position(), {155, 2, 8}, 1e-4f);  // the other side this time
  car.setPosition({140, 0, 0});
  w->frame(kFrame);
  expectNear(pointObject.position(), {155, 2, 8}, 1e-4f);
  EXPECT_TRUE(aimsAt(pointObject, car.position()));

  // Standing still, ahead is the heading.
  body.setVelocity({0, 0, 0});
  car.setRotation(md::euler(0, 90, 0));
  car.setPosition({0, 0, 0});
  w->frame(kFrame);
  expectNear(pointObject.position(), {25, 2, -8}, 1e-4f);
  const md::Vec3 standing = pointObject.position();

  point.setTracking(false);
  car.setPosition({-100, 0, 0});
  w->frame(kFrame);
  expectNear(pointObject.position(), standing, 0);
}

TEST_F(ViewFixturesTest, TheCinematicPivotGoesRoundItsLoopAndAimsAtTheVehicle) {
  md::SceneObject& car = object("Car", {10, 0, 0});
  car.setTag("Player");
  car.setRotation(md::euler(0, 90, 0));
  md::SceneObject& pointObject = object("Cinematic");
  md::SceneObject& pivot = object("Pivot", {}, &pointObject);
  auto& point = pointObject.add<md::CinematicViewPoint>();
  point.targetTag = "Player";
  point.pivot = &pivot;
  point.path = {{0, 2, 10}, {10, 2, 10}, {10, 2, -10}};  // legs 10, 20, sqrt(500)
  point.speed = 6;
  const float loop = 30 + std::sqrt(500.0f);
  EXPECT_NEAR(point.loopLength(), loop, 1e-4);
  expectNear(point.pathPoint(5), {5, 2, 10}, 1e-5f);
  expectNear(point.pathPoint(20), {10, 2, 0}, 1e-5f);
  expectNear(point.pathPoint(loop + 5), {5, 2, 10}, 1e-4f);  // wraps round

  for (int i = 0; i < 60; ++i) w->frame(kFrame);
  EXPECT_NEAR(point.travelled(), 6, 1e-3);
  expectNear(pointObject.position(), car.position(), 1e-5f);  // follows the vehicle
  EXPECT_LT(md::angleBetween(pointObject.rotation(), car.rotation()), 0.01);
  // 6 m along: on the first leg, in the vehicle's axes (turned 90 degrees: z is world x).
  expectNear(pivot.position(), car.position() + car.rotation() * md::Vec3(6, 2, 10), 1e-3f);
  EXPECT_TRUE(aimsAt(pivot, car.position()));

  w->setTimeScale(0);
  for (int i = 0; i < 30; ++i) w->frame(kFrame);
  EXPECT_NEAR(point.travelled(), 6, 1e-3);  // the camera crew waits out a pause
}

TEST_F(ViewFixturesTest, AnAttachedObjectRidesOnTheTaggedObjectFromItsFirstFrame) {
  md::SceneObject& car = object("Car", {10, 0, 0});
  car.setTag("Player");
  car.setRotation(md::euler(0, 90, 0));
  md::SceneObject& rear = object("RearCamera", {1, 2, 3});
  auto& attach = rear.add<md::AttachToTagged>();
  attach.tag = "Player";
  attach.localPosition = {0, 1.5f, -0.5f};
  attach.localRotation = {0, 180, 0};
  md::SceneObject& stray = object("Stray", {4, 5, 6});
  stray.add<md::AttachToTagged>().tag = "Nobody";
  w->frame(kFrame);
  EXPECT_EQ(rear.parent(), &car);
  expectNear(rear.position(), {9.5f, 1.5f, 0}, 1e-5f);
  EXPECT_LT(md::angleBetween(rear.rotation(), md::euler(0, 270, 0)), 0.01);
  car.setPosition({20, 0, 0});
  expectNear(rear.position(), {19.5f, 1.5f, 0}, 1e-5f);
  EXPECT_EQ(stray.parent(), nullptr);  // no such tag: stays where it was put
  expectNear(stray.position(), {4, 5, 6}, 0);
}

}  // namespace
