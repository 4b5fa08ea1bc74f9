// Cameras: the view looks along the object's forward axis with right to the right, a
// point of the screen maps to the segment under it, and the main camera is the first one
// switched on that is not the rear view.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

// Places cameras in a bare test world and checks where points land once projected, which segment a
// screen point gives, and which camera counts as the main one. Each test starts from a fresh
// world, adds cameras by name, then moves, tags or hides their objects and asks again, so the
// answers must follow the present state.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { tw.make(); }
  md::Camera& camera(const std::string& name) { return tw.world->createObject(name).add<md::Camera>(); }
  mdtest::TestWorld tw;
};

// Dividing by w gives normalised device coordinates, where what is on screen lies in -1..1. In
// perspective the point must not lie in the camera's own plane, where w is zero.
md::Vec3 clip(const md::Camera& c, const md::Vec3& world, float aspect) {
  const glm::vec4 p = c.projection(aspect) * c.view() * glm::vec4(world, 1);
  return md::Vec3(p) / p.w;
}

TEST_F(CameraTest, WhatIsAheadIsOnScreenAndWhatIsOnTheRightIsDrawnOnTheRight) {
  md::Camera& c = camera("Cam");
  c.object().setPosition({0, 2, -10});
  c.object().setRotation(md::euler(0, 0, 0));
  const md::Vec3 ahead = clip(c, {0, 2, 0}, 16.0f / 9);
  EXPECT_NEAR(ahead.x, 0, 1e-5);
  EXPECT_NEAR(ahead.y, 0, 1e-5);
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  EXPECT_GT(clip(c, {3, 2, 0}, 16.0f / 9).x, 0) << "+x is the right";
  EXPECT_GT(clip(c, {0, 4, 0}, 16.0f / 9).y, 0) << "+y is up";
  // Turned to look along +x, +z is now on the left.
  c.object().setRotation(md::euler(0, 90, 0));
  // Moved as well as turned, so that the points near the origin are again 10 m ahead.
  c.object().setPosition({-10, 2, 0});
  EXPECT_LT(clip(c, {0, 2, 3}, 16.0f / 9).x, 0);
}

TEST_F(CameraTest, TheRayUnderTheScreensCentreRunsAlongTheViewAndOrthographicRaysAreParallel) {
  md::Camera& c = camera("Cam");
  c.object().setPosition({1, 5, 1});
  c.object().setRotation(md::euler(30, 45, 0));
  const md::Vec3 forward = c.object().transformDirection(md::kForward);
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho);
    c.orthographic = ortho;
    // Screen points run from 0 to 1, so (0.5, 0.5) is the centre. The segment goes from the near
    // plane to the far plane, which makes its length there farClip - nearClip.
    const auto [from, to] = c.rayThrough({0.5f, 0.5f}, 1.5f);
    EXPECT_NEAR(glm::dot(glm::normalize(to - from), forward), 1, 1e-4);
    EXPECT_NEAR(glm::length(to - from), c.farClip - c.nearClip, 1);  // depth precision at the far plane
    const auto [cornerFrom, cornerTo] = c.rayThrough({0, 0}, 1.5f);
    // This is the cosine of the angle between the corner's ray and the view: 1 when parallel,
    // smaller as the perspective view widens.
    const float spread = glm::dot(glm::normalize(cornerTo - cornerFrom), forward);
    if (ortho)
      EXPECT_NEAR(spread, 1, 1e-4);
    else
      EXPECT_LT(spread, 0.95f);
  }
  c.orthographic = true;
  c.orthographicSize = 5;
  // The middle of a horizontal screen edge: its distance from the near plane's centre is half the
  // height seen, here 5.
  const auto [topFrom, topTo] = c.rayThrough({0.5f, 0}, 1.5f);
  (void)topTo;
  EXPECT_NEAR(glm::distance(topFrom, c.object().position() + forward * c.nearClip), 5, 1e-3)
      << "orthographic size is half the height seen";
}

TEST_F(CameraTest, TheMainCameraIsTheOneDrawnOnTopThatIsNotTheRearView) {
  EXPECT_EQ(md::Camera::main(*tw.world), nullptr);
  md::Camera& rear = camera("Rear");
  rear.role = md::Camera::Role::RearView;
  rear.depth = 5;
  EXPECT_EQ(md::Camera::main(*tw.world), nullptr);
  EXPECT_EQ(md::Camera::rearView(*tw.world), &rear);
  md::Camera& tagged = camera("Tagged");
  tagged.object().setTag("BackCamera");  // a tag is the game's own word: the role decides
  EXPECT_EQ(md::Camera::main(*tw.world), &tagged);
  tagged.object().setActive(false);
  md::Camera& overlay = camera("Overlay");
  overlay.depth = 1;
  md::Camera& chase = camera("Chase");
  md::Camera& intro = camera("Intro");
  EXPECT_EQ(md::Camera::views(*tw.world), (std::vector<md::Camera*>{&chase, &intro, &overlay}));
  EXPECT_EQ(md::Camera::main(*tw.world), &overlay);
  overlay.object().setActive(false);
  EXPECT_EQ(md::Camera::main(*tw.world), &intro) << "of equal depth, the one made last";
  intro.object().setActive(false);
  EXPECT_EQ(md::Camera::main(*tw.world), &chase);
  rear.object().setActive(false);
  EXPECT_EQ(md::Camera::rearView(*tw.world), nullptr) << "a hidden rear view is none";
}

}  // namespace
