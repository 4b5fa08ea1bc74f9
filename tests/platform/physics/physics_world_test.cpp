// The physics world: fixed steps of game time, objects and bodies kept in step, line casts
// and solid collision reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics_test_support.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"

#include <btBulletDynamicsCommon.h>

namespace {

using physics_test::ball;
using physics_test::box;
using physics_test::Heard;

// Runs small scenes through whole frames or single 0.02 s steps and compares poses, velocities,
// casts and contact reports with values worked out by hand. Objects go live through a batch, steps
// write body poses back to them, and changes made by game code between steps flow the other way.
// Line casts are also made straight after a change, with no step between. Most comparisons use
// this tolerance; exact equality is kept for objects that must not have moved at all.
constexpr float kTol = 1e-3f;

void expectNear(const md::Vec3& got, const md::Vec3& want, float tol = kTol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class PhysicsWorldTest : public physics_test::PhysicsTest {};

// One run of equal frames. Game time is frames × dt × timeScale, and the expected steps are the
// whole 0.02 s pieces in it, with at most ten taken per frame.
struct StepCase {
  const char* name;
  int frames;
  float dt;
  float timeScale;
  int steps;
};

class StepCountTest : public PhysicsWorldTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepCountTest, StepsFollowAccumulatedGameTime) {
  const StepCase& c = GetParam();
  world->setTimeScale(c.timeScale);
  tw.frames(c.frames, c.dt);
  EXPECT_EQ(physics->stepsTaken(), c.steps);
}

// Three frames of 1/60 s make 0.05 s, which is two steps with 0.01 s left over. In the stall, each
// 0.5 s frame holds 25 steps but runs ten, so two frames give 20. The huge frame time shows that
// the cap also bounds the work of a single frame: three frames, 30 steps.
INSTANTIATE_TEST_SUITE_P(All, StepCountTest,
                         ::testing::Values(StepCase{"PausedTakesNone", 30, 1.0f / 60, 0, 0},
                                           StepCase{"OneFrameIsTooShort", 1, 1.0f / 60, 1, 0},
                                           StepCase{"ThreeFramesMakeTwo", 3, 1.0f / 60, 1, 2},
                                           StepCase{"OneSecondMakesFifty", 60, 1.0f / 60, 1, 50},
                                           StepCase{"HalfSpeedHalvesThem", 60, 1.0f / 60, 0.5f, 25},
                                           StepCase{"ALongFrameCatchesUp", 1, 0.1f, 1, 5},
                                           StepCase{"AStallCatchesUpTenStepsAtMost", 2, 0.5f, 1, 20},
                                           StepCase{"AHugeFrameTimeEnds", 3, 1e6f, 1, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// One second holds 50 steps, of which ten run. The next 0.01 s is half a step and adds none; the
// second 0.01 s completes it and brings the count to 11.
TEST_F(PhysicsWorldTest, GameTimeBeyondTheStepCapIsDroppedNotMadeUpLater) {
  tw.frames(1, 1.0f);
  EXPECT_EQ(physics->stepsTaken(), 10);
  tw.frames(1, 0.01f);  // had the dropped 0.8 s been kept, this frame would step 40 times
  EXPECT_EQ(physics->stepsTaken(), 10);
  tw.frames(1, 0.01f);
  EXPECT_EQ(physics->stepsTaken(), 11);
}

TEST_F(PhysicsWorldTest, PauseKeepsBodiesStillAndResumingGoesOn) {
  md::SceneObject& b = make("Ball", {0, 10, 0}, ball(0.5f), nullptr, true, {0, 0, 0}, true);
  world->setTimeScale(0);
  tw.frames(10);
  EXPECT_EQ(b.position(), md::Vec3(0, 10, 0));
  world->setTimeScale(1);
  tw.frames(3);
  // Two steps are what three frames alone give, so none of the ten paused frames was saved up.
  EXPECT_EQ(physics->stepsTaken(), 2);
  EXPECT_LT(b.position().y, 10);
}

TEST_F(PhysicsWorldTest, FallingBodyWritesItsPoseAndVelocityBack) {
  md::SceneObject& b = make("Ball", {1, 10, 2}, ball(0.5f), nullptr, true, {0, 0, 0}, true);
  stepTo(25);
  // Bullet's integrator: velocity first, then position, each step.
  const float dt = md::PhysicsWorld::kFixedStep, g = 9.81f;
  // Speed after step k is g × dt × k, so the drop is g × dt² × (1 + ... + 25) = 9.81 × 0.0004 ×
  // 325, about 1.275. The continuous formula would give 1.226, a difference far outside the
  // tolerance.
  expectNear(b.position(), {1, 10 - g * dt * dt * (25 * 26 / 2), 2});
  expectNear(b.get<md::RigidBody>()->velocity(), {0, -g * dt * 25, 0});
}

TEST_F(PhysicsWorldTest, ObjectMovedByGameCodeTeleportsItsBodyKeepingItsVelocity) {
  md::SceneObject& b = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true, {2, 0, 0});
  stepTo(5);
  expectNear(b.position(), {0.2f, 0, 0});
  // The moved object must win over the body's old pose, or the next write-back would pull it back
  // to about x = 0.24. One step at 2 m/s then adds 0.04 to the new place.
  b.setPosition({10, 5, 0});
  stepTo(6);
  expectNear(b.position(), {10.04f, 5, 0});
  expectNear(b.get<md::RigidBody>()->velocity(), {2, 0, 0});
}

TEST_F(PhysicsWorldTest, VelocityAndGravitySetByGameCodeApplyFromTheNextStep) {
  md::SceneObject& b = make("Ball", {0, 0, 0}, ball(0.5f), nullptr, true, {0, 0, 0}, false);
  auto& rb = *b.get<md::RigidBody>();
  stepTo(2);
  EXPECT_EQ(b.position(), md::Vec3(0, 0, 0));
  // The body has been lying still for two steps, and the new speed must still move it in the very
  // next one: 5 × 0.02 = 0.1.
  rb.setVelocity({0, 0, 5});
  stepTo(3);
  expectNear(b.position(), {0, 0, 0.1f});
  rb.setUseGravity(true);
  stepTo(4);
  // One step of gravity adds 9.81 × 0.02 downwards and leaves the speed along z alone.
  expectNear(rb.velocity(), {0, -9.81f * 0.02f, 5});
}

// A kinematic body takes its pose from its object, and its velocity is worked out from how far the
// object moved during the step. The deck's collider sits on a child, so it has to be carried along
// by the lift's body.
TEST_F(PhysicsWorldTest, KinematicBodyFollowsItsObjectAndCarriesItsColliders) {
  md::World::Batch batch(*world);
  md::SceneObject& lift = batch.create("Lift");
  auto& rb = lift.add<md::RigidBody>();
  rb.isKinematic = true;
  md::SceneObject& deck = batch.create("Deck", &lift);
  deck.setLocalPosition({0, 1, 0});
  deck.add<md::BoxCollider>().size = {2, 0.2f, 2};
  batch.commit();

  stepTo(3);
  EXPECT_EQ(lift.position(), md::Vec3(0, 0, 0)) << "gravity does not pull a kinematic body";
  lift.setPosition({0, 0.1f, 0});
  stepTo(4);
  EXPECT_EQ(lift.position(), md::Vec3(0, 0.1f, 0));
  expectNear(rb.velocity(), {0, 5, 0});  // 0.1 in one step of 0.02 s
  const auto hit = physics->lineCast({0, 5, 0}, {0, -5, 0}, md::PhysicsWorld::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, deck.get<md::Collider>());
  // The lift at 0.1, plus the deck's offset of 1, plus half its thickness of 0.2, puts the top at
  // 1.2.
  expectNear(hit->point, {0, 1.2f, 0});
}

// Write-back goes parents first: a child body written before its parent would be carried
// off by the parent's move. The child body joins Bullet first, so Bullet lists it first.
TEST_F(PhysicsWorldTest, BodiesAreWrittenBackParentsFirst) {
  md::SceneObject& held = make("Held", {3, 5, 0}, ball(0.5f), nullptr, true);  // still: no gravity, no speed
  md::SceneObject& carrier = make("Carrier", {0, 5, 0}, box({1, 1, 1}), nullptr, true, {0, 0, 0}, true);
  // True keeps the world position, so the held ball stays at (3, 5, 0) and only its local position
  // changes.
  held.setParent(&carrier, true);
  stepTo(10);
  // Ten steps drop the carrier by 9.81 × 0.0004 × 55, about 0.216, to 4.784. The held ball's local
  // height must grow by as much for it to stay at 5 in the world.
  EXPECT_LT(carrier.position().y, 4.9f);
  expectNear(held.position(), {3, 5, 0});
  expectNear(held.localPosition(), md::Vec3(3, 5, 0) - carrier.position());
}

TEST_F(PhysicsWorldTest, ABodyAtRestIsDrawnWhereItStandsAndIsNotMovedByWaking) {
  make("Ground", {0, -0.5f, 0}, box({20, 1, 20}));
  // The ground's top is at y = 0 and the crate's underside starts at 0.1, so after three steps it
  // is still falling.
  md::SceneObject& crate = make("Crate", {0, 0.6f, 0}, box({1, 1, 1}), nullptr, true, {0, 0, 0}, true);
  auto& body = *crate.get<md::RigidBody>();
  stepTo(3);
  EXPECT_NE(body.previousPosition(), crate.position()) << "falling: drawn between two poses";
  stepTo(300);  // at rest long enough for Bullet to put it to sleep
  // The pose checks below are about a sleeping body, so the test stops here if Bullet still has it
  // awake.
  ASSERT_FALSE(physics->bulletBody(body)->isActive());
  // Equal previous and current poses leave nothing to blend between, so the crate is drawn exactly
  // where it stands.
  EXPECT_EQ(body.previousPosition(), crate.position());
  EXPECT_EQ(body.previousRotation(), crate.rotation());
  EXPECT_EQ(count("Crate", "collide"), 1);
  // Woken where it lies, it still touches the ground: no new contact begins.
  body.setVelocity({0, 0, 0.01f});
  stepTo(310);
  EXPECT_EQ(count("Crate", "collide"), 1);
  // Lifted clear and dropped, it lands anew.
  crate.setPosition(crate.position() + md::Vec3(0, 0.5f, 0));
  // A fall of 0.5 takes about 0.32 s, or 16 steps, so 50 steps leave ample time to land.
  stepTo(360);
  EXPECT_EQ(count("Crate", "collide"), 2);
}

// Surfaces within the touch slop (5 mm) count as touching, so a body the solver lifts by
// a hair off the ground does not begin its contact again and again. The ball hovers (no
// gravity) off the ground's edge, diagonally, where Bullet reports how far apart they are;
// Bullet rounds a box's edges by its collision margin of 4 cm.
TEST_F(PhysicsWorldTest, SurfacesWithinTheTouchSlopTouch) {
  constexpr float kMargin = 0.04f;
  make("Ground", {0, -0.5f, 0}, box({20, 1, 20}));
  // The ground ends at x = 10, so the ball starts well clear of it and no contact has begun before
  // the first gap.
  md::SceneObject& b = make("Ball", {20, 0, 0}, ball(0.5f), nullptr, true);
  struct Gap {
    float gap;
    int begins;  // so far
  };
  // The order matters. The 8 mm gap must end the contact without beginning one, and only the later
  // 4 mm gap shows that it did end, because the count then rises to 2.
  for (const Gap& g : {Gap{0.003f, 1}, Gap{0.008f, 1}, Gap{0.004f, 2}}) {
    SCOPED_TRACE(g.gap);
    // For a gap of 3 mm the centre is 0.543 from the edge's rounding centre, which is 0.384 along
    // each axis.
    const float off = (0.5f + kMargin + g.gap) / std::sqrt(2.0f);  // along the diagonal from the rounded edge
    b.setPosition({10 - kMargin + off, -kMargin + off, 0});
    stepTo(physics->stepsTaken() + 3);
    EXPECT_EQ(count("Ball", "collide"), g.begins);
  }
}

TEST_F(PhysicsWorldTest, AStaticColliderDeepInTheHierarchyIsWhereItsAncestorsPutIt) {
  md::World::Batch batch(*world);
  md::SceneObject& block = batch.create("Block");
  md::SceneObject& row = batch.create("Row", &block);
  row.setLocalPosition({0, 0, 1});
  md::SceneObject& post = batch.create("Post", &row);
  post.setLocalPosition({2, 0, 0});
  post.add<md::BoxCollider>().size = {1, 1, 1};
  post.add<physics_test::ContactLog>();
  batch.commit();
  // A miss gives 999, which no hit can produce because the cast runs only from x = -20 to 20.
  auto hitX = [&](float z) {
    const auto hit = physics->lineCast({-20, 0, z}, {20, 0, z}, md::PhysicsWorld::kAllLayers);
    return hit ? hit->point.x : 999.0f;
  };
  EXPECT_NEAR(hitX(1), 1.5f, kTol);
  // No step runs between this move and the cast, so the cast itself must see that an ancestor two
  // levels up has moved. The near face goes from 2 - 0.5 = 1.5 to 11.5.
  block.setPosition({10, 0, 0});
  EXPECT_NEAR(hitX(1), 11.5f, kTol);
  row.setLocalPosition({0, 0, 5});
  EXPECT_NEAR(hitX(5), 11.5f, kTol);
  // The old place must be empty as well; a shape left behind there would still be hit.
  EXPECT_EQ(hitX(1), 999.0f);
  // A ball dropped on the post's new place lands on it.
  make("Ball", {12, 3, 5}, ball(0.5f), nullptr, true, {0, 0, 0}, true);
  stepTo(100);
  // The post's top at 0.5 plus the ball's radius of 0.5 gives 1.
  EXPECT_NEAR(world->find("Ball")->position().y, 1.0f, 0.05f);
  EXPECT_EQ(count("Post", "collide"), 1);
}

TEST_F(PhysicsWorldTest, AColliderGivenAnotherParentMovesWithItsNewBody) {
  md::SceneObject& left = makeBody("Left", {-5, 0, 0}, {0, 0, 1});
  md::SceneObject& right = makeBody("Right", {5, 0, 0}, {0, 0, -1});
  md::SceneObject& plate = make("Plate", {0, 0, 0}, box({1, 1, 1}), &left);
  // The link to the parent's body holds as soon as the batch is committed, before any step.
  EXPECT_EQ(plate.get<md::Collider>()->attachedBody(), left.get<md::RigidBody>());
  stepTo(10);
  expectNear(plate.position(), {-5, 0, 0.2f});
  plate.setParent(nullptr, true);  // static scenery now
  stepTo(20);
  // The left body has travelled on to z = 0.4 by now, so an unchanged plate proves that it no
  // longer rides along.
  expectNear(plate.position(), {-5, 0, 0.2f});
  EXPECT_NEAR(physics->lineCast({-5, 5, 0.2f}, {-5, -5, 0.2f}, md::PhysicsWorld::kAllLayers)->point.y, 0.5f, kTol);
  // False does not keep the world position, and the zero local position then puts the plate
  // exactly on the right body's origin.
  plate.setParent(&right, false);  // rides on the right body, at its origin
  plate.setLocalPosition({0, 0, 0});
  stepTo(30);
  EXPECT_EQ(plate.get<md::Collider>()->attachedBody(), right.get<md::RigidBody>());
  expectNear(plate.position(), right.position());
  // Thirty steps are 0.6 s at -1 m/s. Gaining a collider on the way must not disturb the body's
  // motion.
  EXPECT_NEAR(right.position().z, -0.6f, kTol);
  const auto hit = physics->lineCast({5, 5, right.position().z}, {5, -5, right.position().z}, md::PhysicsWorld::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, plate.get<md::Collider>());
}

// Disabling a body turns the colliders on it and below it into static ones at their current
// places. They must stay hittable, with no attached body, and must join the body again when it is
// enabled.
TEST_F(PhysicsWorldTest, ABodySwitchedOffLeavesItsCollidersStandingWhereTheyAre) {
  md::SceneObject& cart = make("Cart", {0, 0, 0}, box({1, 1, 1}), nullptr, true, {2, 0, 0});
  make("Pole", {0, 2, 0}, box({0.2f, 2, 0.2f}), &cart);
  stepTo(10);
  const float x = cart.position().x;
  ASSERT_NEAR(x, 0.4f, kTol);
  cart.get<md::RigidBody>()->setEnabled(false);
  stepTo(20);
  // Exact equality: ten more steps at 2 m/s would have added 0.4.
  EXPECT_EQ(cart.position().x, x);
  for (const char* name : {"Cart", "Pole"}) {
    SCOPED_TRACE(name);
    const md::SceneObject& o = *world->find(name);
    const auto hit = physics->lineCast(o.position() + md::Vec3(0, 0, -5), o.position() + md::Vec3(0, 0, 5),
                                       md::PhysicsWorld::kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, o.get<md::Collider>());
    EXPECT_EQ(hit->collider->attachedBody(), nullptr);
  }
  // Hidden and shown again, the cart moves on as a body.
  cart.setActive(false);
  cart.setActive(true);
  // The object is shown first, while its body is still disabled, and the body is enabled after
  // that. Velocity is then set anew, so the test does not depend on any speed surviving the
  // switch.
  cart.get<md::RigidBody>()->setEnabled(true);
  cart.get<md::RigidBody>()->setVelocity({2, 0, 0});
  stepTo(30);
  EXPECT_NEAR(cart.position().x, x + 0.4f, kTol);
  expectNear(world->find("Pole")->position(), cart.position() + md::Vec3(0, 2, 0));
}

// Vehicle-like code can ask for the Bullet body right after the commit, so mass, inertia and
// broadphase entry must be in place before a step has run. Mass 4 gives an inverse mass of 0.25,
// and the non-zero inertia shows that the box was taken into account.
TEST_F(PhysicsWorldTest, ABulletBodyIsHandedOutReadyWithItsMassAndShape) {
  md::World::Batch batch(*world);
  md::SceneObject& o = batch.create("Chassis");
  auto& body = o.add<md::RigidBody>();
  body.mass = 4;
  o.add<md::BoxCollider>().size = {2, 1, 4};
  batch.commit();
  btRigidBody* rb = physics->bulletBody(body);
  ASSERT_NE(rb, nullptr);
  EXPECT_NE(rb->getBroadphaseHandle(), nullptr) << "in Bullet's world before any step";
  EXPECT_NEAR(rb->getInvMass(), 0.25f, 1e-6);
  EXPECT_GT(rb->getLocalInertia().length(), 0);
  body.setEnabled(false);
  // A disabled body yields null, so callers have to test the result each time they ask.
  EXPECT_EQ(physics->bulletBody(body), nullptr);
}

// -- line casts -------------------------------------------------------------------------------

class LineCastTest : public PhysicsWorldTest {
 protected:
  // The base SetUp must come first because it creates the world. Along the x axis stand a solid
  // wall (4.5 to 5.5, layer 0) and a trigger zone (9.5 to 10.5, layer 3). The door belongs to a
  // body and stands at z = 20, out of the way of the casts along x.
  void SetUp() override {
    PhysicsWorldTest::SetUp();
    auto wall = box({1, 4, 4});
    make("Wall", {5, 0, 0}, wall);
    auto zone = box({1, 4, 4}, true);
    zone.layer = 3;
    make("Zone", {10, 0, 0}, zone);
    md::SceneObject& car = makeBody("Car", {0, 0, 20});
    auto door = box({1, 1, 1});
    door.layer = 8;
    make("Door", {2, 0, 0}, door, &car);
  }
};

TEST_F(LineCastTest, NearestColliderOnTheMaskIsHitWithPointAndNormal) {
  struct Case {
    const char* name;
    md::Vec3 from, to;
    uint32_t mask;
    const char* hit;  // null: nothing
    md::Vec3 point, normal;
    bool trigger;
  };
  // Each mask bit admits one layer, so bit 3 alone looks through the wall to the zone. Triggers
  // are hit like solids and only flagged. The normal faces the side the cast came from: -x from
  // the origin, +x from the far side.
  const Case cases[] = {
      {"all layers: the wall first", {0, 0, 0}, {20, 0, 0}, md::PhysicsWorld::kAllLayers, "Wall", {4.5f, 0, 0}, {-1, 0, 0}, false},
      {"from the far side", {20, 1, 0}, {0, 1, 0}, md::PhysicsWorld::kAllLayers, "Zone", {10.5f, 1, 0}, {1, 0, 0}, true},
      {"wall's layer left out", {0, 0, 0}, {20, 0, 0}, 1u << 3, "Zone", {9.5f, 0, 0}, {-1, 0, 0}, true},
      {"no layer in the mask", {0, 0, 0}, {20, 0, 0}, 1u << 5, nullptr, {}, {}, false},
      {"segment ends short", {0, 0, 0}, {4, 0, 0}, md::PhysicsWorld::kAllLayers, nullptr, {}, {}, false},
      {"a body's child collider", {2, 5, 20}, {2, -5, 20}, 1u << 8, "Door", {2, 0.5f, 20}, {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = physics->lineCast(c.from, c.to, c.mask);
    if (!c.hit) {
      EXPECT_FALSE(hit);
      // A case that expects a miss ends here, before the hit is read.
      continue;
    }
    ASSERT_TRUE(hit);
    ASSERT_NE(hit->collider, nullptr);
    EXPECT_EQ(hit->collider->object().name(), c.hit);
    expectNear(hit->point, c.point);
    expectNear(hit->normal, c.normal);
    EXPECT_EQ(hit->isTrigger, c.trigger);
  }
}

TEST_F(LineCastTest, SwitchedOffAndMovedCollidersAreSeenAsTheyAreNow) {
  md::SceneObject& wall = *world->find("Wall");
  // Neither this switch nor the later move is followed by a step, so both casts must work from the
  // current state of the components.
  wall.get<md::Collider>()->setEnabled(false);
  auto hit = physics->lineCast({0, 0, 0}, {20, 0, 0}, md::PhysicsWorld::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name(), "Zone");

  wall.get<md::Collider>()->setEnabled(true);
  wall.setPosition({3, 0, 0});
  hit = physics->lineCast({0, 0, 0}, {20, 0, 0}, md::PhysicsWorld::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name(), "Wall");
  expectNear(hit->point, {2.5f, 0, 0});
}

// -- solid collisions -------------------------------------------------------------------------

struct CollisionCase {
  const char* name;
  bool otherMoves;       // a second ball coming the other way, else a fixed box
  int step;              // the step the surfaces first overlap
  md::Vec3 towardsBall;  // the relative velocity the ball hears
};

class CollisionTest : public PhysicsWorldTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionTest, BeginReportsRelativeVelocityAndNormalsToBothSidesOnce) {
  const CollisionCase& c = GetParam();
  // The ball's surface starts 1.55 from the other's. At 5 m/s against the box the gap closes
  // by 0.1 per step (touching at step 16); two balls close by 0.2 per step on a gap of 5.1
  // (step 26).
  make("Ball", {-3.05f, 0, 0}, ball(0.5f), nullptr, true, {5, 0, 0});
  if (c.otherMoves)
    make("Other", {3.05f, 0, 0}, ball(0.5f), nullptr, true, {-5, 0, 0});
  else
    make("Other", {0, 0, 0}, box({2, 2, 2}));
  // The 20 steps after the touch give a repeated begin the chance to show up in the counts.
  stepTo(c.step + 20);

  ASSERT_EQ(count("Ball", "collide"), 1);
  ASSERT_EQ(count("Other", "collide"), 1);
  EXPECT_EQ(heardBy("Ball").front().step, c.step);
  // One impact gives two records, one for each side's log.
  ASSERT_EQ(collisions.size(), 2u);
  for (const md::Collision& col : collisions) {
    // A record names the opposite collider, so "Other" means that the ball was the listener.
    const bool toBall = col.other->object().name() == "Other";
    SCOPED_TRACE(toBall ? "told to the ball" : "told to the other");
    // Relative velocity is the other's minus the listener's: 0 - 5 = -5 for the ball against the
    // box, and -5 - 5 = -10 head-on. These are full approach speeds, taken before the impact
    // changes them.
    expectNear(col.relativeVelocity, toBall ? c.towardsBall : -c.towardsBall);
    ASSERT_FALSE(col.contacts.empty());
    for (const md::ContactPoint& p : col.contacts) {
      // Normals point from the other object towards the listener, and the ball comes from the
      // negative x side.
      expectNear(p.normal, toBall ? md::Vec3(-1, 0, 0) : md::Vec3(1, 0, 0));
      EXPECT_NEAR(p.point.y, 0, 0.05f);
      EXPECT_NEAR(p.point.z, 0, 0.05f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, CollisionTest,
                         ::testing::Values(CollisionCase{"BallIntoABox", false, 16, {-5, 0, 0}},
                                           CollisionCase{"TwoBallsHeadOn", true, 26, {-10, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, ShapesComeToRestOnTheGroundAtTheirSize) {
  make("Ground", {0, -0.5f, 0}, box({40, 1, 40}));
  // One commit brings all four shapes live together, so they fall for the same 200 steps. They
  // stand 4 apart in x, which keeps them from touching.
  md::World::Batch batch(*world);
  struct Case {
    const char* name;
    float x;
    float restingY;
  };
  // The capsule lies along x (radius 0.4, 3 from tip to tip); the mesh is a pyramid on its base.
  const Case cases[] = {{"Box", -6, 0.5f}, {"Sphere", -2, 0.25f}, {"Mesh", 2, 0.75f}, {"Capsule", 6, 0.4f}};
  for (const Case& c : cases) {
    md::SceneObject& o = batch.create(c.name);
    o.setLocalPosition({c.x, 3, 0});
    o.add<md::RigidBody>();
    const std::string kind = c.name;
    if (kind == "Box") o.add<md::BoxCollider>().size = {1, 1, 1};
    if (kind == "Sphere") o.add<md::SphereCollider>().radius = 0.25f;
    if (kind == "Capsule") {
      // A capsule's length runs along its local y axis, so a quarter turn about z lays it along x.
      o.setLocalRotation(md::euler(0, 0, 90));
      auto& cap = o.add<md::CapsuleCollider>();
      cap.radius = 0.4f;
      cap.height = 3;
    }
    if (kind == "Mesh") {
      auto& m = o.add<md::MeshCollider>();
      // The base lies 0.75 below the object's origin, hence the resting height of 0.75.
      m.vertices = {{-1, -0.75f, -1}, {1, -0.75f, -1}, {-1, -0.75f, 1}, {1, -0.75f, 1}, {0, 0.75f, 0}};
    }
  }
  batch.commit();
  stepTo(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const md::SceneObject& o = *world->find(c.name);
    EXPECT_NEAR(o.position().y, c.restingY, 0.03f);
    EXPECT_NEAR(o.position().x, c.x, 0.3f);
  }
  const auto tip = physics->lineCast({15, 0.4f, 0}, {6, 0.4f, 0}, md::PhysicsWorld::kAllLayers);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->collider->object().name(), "Capsule");
  // Half of the height of 3 is 1.5, so the height includes the round caps. The distance is taken
  // from where the capsule lies now, as it may have shifted by up to 0.3.
  EXPECT_NEAR(tip->point.x - world->find("Capsule")->position().x, 1.5f, 0.03f);
}

}  // namespace

namespace {

class FarValuesTest : public physics_test::PhysicsTest {};

// Game code can still move a collider anywhere (a scene file and a script cannot): far and
// non-finite poses are grouped into cells without converting what an integer cannot hold,
// and the rest of the world steps on.
TEST_F(FarValuesTest, CollidersFarBeyondTheWorldOrNotANumberStepWithoutHarm) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  make("Ground", {0, -0.5f, 0}, physics_test::box({20, 1, 20}));
  md::SceneObject& ball = make("Ball", {0, 2, 0}, physics_test::ball(0.5f), nullptr, true, {0, 0, 0}, true);
  const md::Vec3 places[] = {{3e38f, 0, 0}, {0, -3e38f, 0}, {0, 0, inf}, {-inf, 0, 0}, {nan, 0, 0}, {1e20f, 1e20f, -1e20f}};
  std::vector<md::SceneObject*> far;
  for (const md::Vec3& p : places) far.push_back(&make("Far", p, physics_test::box({1, 1, 1})));
  stepTo(5);
  for (md::SceneObject* o : far) o->setPosition({-3e38f, 3e38f, nan});  // moved by game code
  stepTo(100);
  EXPECT_NEAR(ball.position().y, 0.5f, 0.05f) << "the ball came to rest on the ground";
  EXPECT_EQ(count("Ball", "collide"), 1);
}

}  // namespace
