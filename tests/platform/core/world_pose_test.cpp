// World poses are kept per object and follow every change of the object and its ancestors.
#include <gtest/gtest.h>

#include <functional>

#include "support/test_world.h"

namespace {

// The world pose composed afresh from the local poses up the hierarchy.
void composed(const md::SceneObject& o, md::Vec3& pos, md::Quat& rot) {
  // A top object's local pose is its world pose, which ends the recursion.
  if (!o.parent()) {
    pos = o.localPosition();
    rot = o.localRotation();
    return;
  }
  md::Vec3 pp;
  md::Quat pr;
  composed(*o.parent(), pp, pr);
  // The parent's rotation turns the local offset before its position is added. After the root's
  // yaw of 90 at {10, 0, 0}, the middle is at {10, 2, 0} and the leaf's offset {1, 0, 0} turns
  // into {0, 0, -1}, giving {10, 2, -1}.
  pos = pp + pr * o.localPosition();
  // The parent's rotation stands on the left because the local one is applied first; swapped, they
  // differ as soon as the axes do.
  rot = pr * o.localRotation();
}

TEST(WorldPoseTest, KeptPosesFollowEveryChangeUpAndDownTheHierarchy) {
  mdtest::TestWorld tw;
  md::World& w = tw.make();
  md::SceneObject& root = w.createObject("Root");
  md::SceneObject& middle = w.createObject("Middle", &root);
  md::SceneObject& leaf = w.createObject("Leaf", &middle);
  md::SceneObject& other = w.createObject("Other");
  // Offsets from the parent make an ancestor's turn move its descendants, so a stale position
  // shows as well as a stale rotation.
  middle.setLocalPosition({0, 2, 0});
  leaf.setLocalPosition({1, 0, 0});
  other.setPosition({-5, 0, 3});

  struct Step {
    const char* name;
    std::function<void()> act;
  };
  // The steps build on one another, so their order matters: the old parent moves only after the
  // leaf has left it, and the new one while the leaf is still under it.
  const Step steps[] = {
      {"the root moves", [&] { root.setPosition({10, 0, 0}); }},
      {"the root turns", [&] { root.setRotation(md::euler(0, 90, 0)); }},
      {"the middle turns locally", [&] { middle.rotateLocal({30, 0, 0}); }},
      {"the middle's local rotation is set", [&] { middle.setLocalRotation(md::euler(0, 0, 45)); }},
      {"the leaf is placed in the world", [&] { leaf.setPosition({3, 3, 3}); }},
      {"the leaf looks at a point", [&] { leaf.lookAt({0, 0, 20}); }},
      {"the leaf moves under another parent", [&] { leaf.setParent(&other, true); }},
      {"the old parent moves after", [&] { middle.setLocalPosition({0, -4, 1}); }},
      {"the new parent moves", [&] { other.setLocalPosition({7, 1, -2}); }},
      {"the leaf goes to the top keeping its local pose", [&] { leaf.setParent(nullptr, false); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Read first, so that each change meets a kept pose and must invalidate it.
    for (md::SceneObject* o : {&root, &middle, &leaf, &other}) (void)o->position();
    s.act();
    // All four objects are checked after each step, since a change must reach the descendants and
    // leave unrelated objects right.
    for (md::SceneObject* o : {&root, &middle, &leaf, &other}) {
      md::Vec3 pos;
      md::Quat rot;
      composed(*o, pos, rot);
      EXPECT_NEAR(glm::distance(o->position(), pos), 0, 1e-4) << o->name();
      // A quaternion and its negative are the same rotation, so a dot product of -1 is as good as
      // 1.
      EXPECT_NEAR(glm::abs(glm::dot(o->rotation(), rot)), 1, 1e-5) << o->name();
    }
  }
}

}  // namespace
