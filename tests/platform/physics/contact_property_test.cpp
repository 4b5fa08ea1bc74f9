// Random small worlds, run through the engine's contact reports and through a plain
// reference side by side: the reference tests every pair of colliders exactly, at every
// step, with no broadphase, caching or grouping, and derives the begins, stays and ends each
// object should hear; the two are compared step by step.
//
// The worlds: static, kinematic and dynamic bodies, triggers and solids, colliders on
// children of bodies, layer tables, and between steps hiding and showing, colliders
// switched off and on, teleports, new velocities and layer changes; long runs let bodies
// at rest fall asleep. Pairs whose shapes are within 2 cm of touching are not compared at
// that step and the next (which side of touching they fall is the solver's rounding).
//
// MD_CONTACT_CASES sets the number of worlds (default 600: a fifth of a second, a few
// seconds under the sanitizers); the long run is MD_CONTACT_CASES=30000 (ten seconds). MD_CONTACT_SEED sets
// the first seed; a failure names the seed of its world and what happened in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "support/test_world.h"

namespace {

constexpr float kAmbiguous = 0.02f;  // metres either side of touching

// One report: step, kind (0 begin, 1 stay, 2 end), hearer serial, the entity heard.
using Report = std::tuple<int, int, uint64_t, uint64_t>;

std::vector<Report>* gReports = nullptr;

// The entity a collider is to others: its body's object, or its own. Bodies here are never
// switched off, only hidden with their colliders, so a hidden one still counts as theirs.
const md::SceneObject& entityOf(const md::Collider& c) {
  for (const md::SceneObject* o = &c.object(); o; o = o->parent())
    if (o->get<md::RigidBody>()) return *o;
  return c.object();
}

class Recorder : public md::Component {
 public:
  static void describe(md::TypeBuilder<Recorder>&) {}
  void onTriggerEnter(md::Collider& other) override { hear(0, other); }
  void onTriggerStay(md::Collider& other) override { hear(1, other); }
  void onTriggerExit(md::Collider& other) override { hear(2, other); }

 private:
  void hear(int kind, md::Collider& other) {
    const auto* physics = md::PhysicsWorld::in(world());
    gReports->emplace_back(physics->stepsTaken(), kind, object().serial(), entityOf(other).serial());
  }
};

// Signed separation of two shapes in the world: negative when they overlap. For two boxes
// it is the largest gap along the separating axes, exact in sign.
struct Solid {
  bool sphere = false;
  md::Vec3 centre{0, 0, 0};
  glm::mat3 axes{1.0f};
  md::Vec3 half{0.5f, 0.5f, 0.5f};  // a box's half extents
  float radius = 0.5f;
};

float separation(const Solid& a, const Solid& b) {
  if (a.sphere && b.sphere) return glm::length(a.centre - b.centre) - a.radius - b.radius;
  if (a.sphere || b.sphere) {
    // Against a ball a box is its inner box rounded by its margin, as Bullet tests it.
    const Solid& s = a.sphere ? a : b;
    const Solid& box = a.sphere ? b : a;
    const float margin = std::min(0.04f, std::min({box.half.x, box.half.y, box.half.z}) * 0.5f);
    const md::Vec3 inner = box.half - md::Vec3(margin);
    const md::Vec3 p = glm::transpose(box.axes) * (s.centre - box.centre);
    const md::Vec3 q = glm::clamp(p, -inner, inner);
    if (p == q) {
      const md::Vec3 in = inner - glm::abs(p);
      return -std::min({in.x, in.y, in.z}) - s.radius - margin;
    }
    return glm::length(p - q) - s.radius - margin;
  }
  std::vector<md::Vec3> axes;
  for (int i = 0; i < 3; ++i) {
    axes.push_back(a.axes[i]);
    axes.push_back(b.axes[i]);
    for (int j = 0; j < 3; ++j) axes.push_back(glm::cross(a.axes[i], b.axes[j]));
  }
  const md::Vec3 t = b.centre - a.centre;
  float worst = -1e30f;
  for (md::Vec3 l : axes) {
    if (glm::length(l) < 1e-4f) continue;
    l = glm::normalize(l);
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += a.half[i] * std::fabs(glm::dot(a.axes[i], l));
      rb += b.half[i] * std::fabs(glm::dot(b.axes[i], l));
    }
    worst = std::max(worst, std::fabs(glm::dot(t, l)) - ra - rb);
  }
  return worst;
}

Solid solidOf(const md::Collider& c) {
  Solid s;
  const md::SceneObject& o = c.object();
  s.axes = glm::mat3_cast(o.rotation());
  s.centre = o.position() + o.rotation() * c.center;
  if (const auto* sphere = dynamic_cast<const md::SphereCollider*>(&c)) {
    s.sphere = true;
    s.radius = sphere->radius;
  } else {
    s.half = static_cast<const md::BoxCollider&>(c).size * 0.5f;
  }
  return s;
}

// The reference: what each (hearer, entity) pair hears at a step, from the poses alone.
struct Reference {
  struct Pair {
    bool live = false;
    bool ambiguous = false;
    std::vector<const md::Collider*> carriers;  // the hearer's colliders in contact
  };
  using Key = std::pair<uint64_t, uint64_t>;
  std::map<Key, Pair> last;

  static std::map<Key, Pair> at(const std::vector<md::Collider*>& colliders, const md::PhysicsWorld& physics) {
    std::map<Key, Pair> now;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      for (std::size_t j = i + 1; j < colliders.size(); ++j) {
        const md::Collider& x = *colliders[i];
        const md::Collider& y = *colliders[j];
        if (!x.isLive() || !y.isLive() || !(x.isTrigger || y.isTrigger)) continue;
        const md::RigidBody* bx = x.attachedBody();
        const md::RigidBody* by = y.attachedBody();
        if ((!bx && !by) || bx == by || !physics.layersMeet(x.layer, y.layer)) continue;
        const float d = separation(solidOf(x), solidOf(y));
        const bool overlap = d < 0;
        const bool ambiguous = std::fabs(d) < kAmbiguous;
        if (!overlap && !ambiguous) continue;
        auto note = [&](const md::Collider& self, const md::Collider& other) {
          const uint64_t entity = entityOf(other).serial();
          std::vector<uint64_t> hearers{self.object().serial()};
          if (entityOf(self).serial() != hearers[0]) hearers.push_back(entityOf(self).serial());
          for (uint64_t h : hearers) {
            Pair& p = now[{h, entity}];
            p.ambiguous = p.ambiguous || ambiguous;
            if (overlap) {
              p.live = true;
              p.carriers.push_back(&self);
            }
          }
        };
        note(x, y);
        note(y, x);
      }
    }
    return now;
  }

  // The reports of step `step`, and the pairs not compared there.
  void advance(int step, const std::vector<md::Collider*>& colliders, const md::PhysicsWorld& physics,
               std::vector<Report>& expected, std::set<Key>& skipped) {
    std::map<Key, Pair> now = at(colliders, physics);
    std::set<Key> keys;
    for (const auto& [k, p] : now) keys.insert(k);
    for (const auto& [k, p] : last) keys.insert(k);
    for (const Key& k : keys) {
      const Pair* before = last.count(k) ? &last.at(k) : nullptr;
      const Pair* after = now.count(k) ? &now.at(k) : nullptr;
      if ((before && before->ambiguous) || (after && after->ambiguous)) {
        skipped.insert(k);
        continue;
      }
      const bool was = before && before->live, is = after && after->live;
      if (is) expected.emplace_back(step, was ? 1 : 0, k.first, k.second);
      // An end is heard unless every collider that carried it on the hearer's side left.
      if (was && !is &&
          std::any_of(before->carriers.begin(), before->carriers.end(), [](const md::Collider* c) { return c->isLive(); }))
        expected.emplace_back(step, 2, k.first, k.second);
    }
    last = std::move(now);
  }
};

// One random world and its run.
class RandomWorld {
 public:
  RandomWorld(mdtest::TestWorld& tw, uint32_t seed) : rng_(seed) {
    world_ = &tw.make();
    world_->setPhysics(std::make_unique<md::PhysicsWorld>(*world_));
    physics_ = md::PhysicsWorld::in(*world_);
    for (int a = 0; a < 3; ++a)
      for (int b = a; b < 3; ++b) physics_->setLayersMeet(a, b, chance(0.8f));
    const int things = between(3, 7);
    md::World::Batch batch(*world_);
    for (int i = 0; i < things; ++i) makeThing(batch, i);
    batch.commit();
  }

  // Runs `steps` steps; returns what differed, or empty.
  std::string run(int steps) {
    std::vector<Report> heard, expected;
    gReports = &heard;
    std::map<int, std::set<Reference::Key>> skipped;
    Reference reference;
    std::ostringstream actions;
    for (int step = 1; step <= steps; ++step) {
      world_->frame(md::PhysicsWorld::kFixedStep);
      reference.advance(step, colliders_, *physics_, expected, skipped[step]);
      for (const auto& [o, kinematic] : bodies_)
        if (const btRigidBody* b = physics_->bulletBody(*o->get<md::RigidBody>()); b && !kinematic && !b->isActive())
          ++asleep;
      actions << act(step);
    }
    gReports = nullptr;
    auto drop = [&](std::vector<Report>& list) {
      std::erase_if(list, [&](const Report& r) {
        return skipped[std::get<0>(r)].count({std::get<2>(r), std::get<3>(r)}) > 0;
      });
      std::sort(list.begin(), list.end());
    };
    drop(heard);
    drop(expected);
    if (heard == expected) return {};
    std::ostringstream out;
    auto show = [&](const std::vector<Report>& list) {
      for (const auto& [step, kind, hearer, entity] : list)
        out << "  step " << step << " " << (kind == 0 ? "begin" : kind == 1 ? "stay" : "end") << " "
            << names_[hearer] << " <- " << names_[entity] << "\n";
    };
    std::vector<Report> onlyEngine, onlyReference;
    std::set_difference(heard.begin(), heard.end(), expected.begin(), expected.end(), std::back_inserter(onlyEngine));
    std::set_difference(expected.begin(), expected.end(), heard.begin(), heard.end(), std::back_inserter(onlyReference));
    out << "heard by the engine only:\n";
    show(onlyEngine);
    out << "expected by the reference only:\n";
    show(onlyReference);
    out << "actions:\n" << actions.str();
    return out.str();
  }

 private:
  bool chance(float p) { return std::uniform_real_distribution<float>(0, 1)(rng_) < p; }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float within(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  md::Vec3 anywhere(float r) { return {within(-r, r), within(-r, r), within(-r, r)}; }
  md::Vec3 speed() { return chance(0.3f) ? md::Vec3(0, 0, 0) : anywhere(3); }

  void addCollider(md::SceneObject& o) {
    md::Collider* c = nullptr;
    if (chance(0.5f)) {
      auto& b = o.add<md::BoxCollider>();
      b.size = {within(0.3f, 2.5f), within(0.3f, 2.5f), within(0.3f, 2.5f)};
      c = &b;
    } else {
      auto& s = o.add<md::SphereCollider>();
      s.radius = within(0.2f, 1.2f);
      c = &s;
    }
    c->isTrigger = chance(0.5f);
    c->layer = between(0, 2);
    if (chance(0.3f)) c->center = anywhere(0.5f);
    colliders_.push_back(c);
  }

  md::SceneObject& create(md::World::Batch& batch, const std::string& name, md::SceneObject* parent) {
    md::SceneObject& o = batch.create(name, parent);
    o.add<Recorder>();
    names_[o.serial()] = name;
    objects_.push_back(&o);
    return o;
  }

  void makeThing(md::World::Batch& batch, int i) {
    const std::string name = "thing" + std::to_string(i);
    md::SceneObject& o = create(batch, name, nullptr);
    o.setLocalPosition(anywhere(3));
    if (chance(0.4f)) o.setLocalRotation(md::euler(within(0, 90), within(0, 90), within(0, 90)));
    const int kind = between(0, 2);  // static, kinematic, dynamic
    if (kind > 0) {
      auto& rb = o.add<md::RigidBody>();
      rb.isKinematic = kind == 1;
      rb.setUseGravity(false);
      if (kind == 2) rb.setVelocity(speed());
      bodies_.push_back({&o, kind == 1});
    }
    if (kind == 0 || chance(0.8f)) addCollider(o);
    // Children: colliders that move with the body above, or stand with the static parent.
    for (int c = between(0, 2); c > 0; --c) {
      md::SceneObject& child = create(batch, name + "/part" + std::to_string(c), &o);
      child.setLocalPosition(anywhere(1.5f));
      addCollider(child);
    }
  }

  // One thing that happens between steps, written down for the failure message.
  std::string act(int step) {
    if (!chance(0.35f)) {
      moveKinematic();
      return {};
    }
    std::ostringstream what;
    what << "  after step " << step << ": ";
    switch (between(0, 5)) {
      case 0: {
        md::SceneObject& o = *objects_[static_cast<std::size_t>(between(0, static_cast<int>(objects_.size()) - 1))];
        o.setActive(!o.activeSelf());
        what << (o.activeSelf() ? "show " : "hide ") << o.name();
        break;
      }
      case 1: {
        md::Collider& c = *colliders_[static_cast<std::size_t>(between(0, static_cast<int>(colliders_.size()) - 1))];
        c.setEnabled(!c.enabled());
        what << "collider of " << c.object().name() << (c.enabled() ? " on" : " off");
        break;
      }
      case 2: {
        if (bodies_.empty()) break;
        md::SceneObject& o = *bodies_[static_cast<std::size_t>(between(0, static_cast<int>(bodies_.size()) - 1))].first;
        const md::Vec3 to = anywhere(3);
        physics_->teleport(o, to);
        what << "teleport " << o.name();
        break;
      }
      case 3: {
        for (auto& [o, kinematic] : bodies_)
          if (!kinematic) {
            o->get<md::RigidBody>()->setVelocity(speed());
            what << "new velocity for " << o->name();
            break;
          }
        break;
      }
      case 4: {
        const int a = between(0, 2), b = between(0, 2);
        physics_->setLayersMeet(a, b, !physics_->layersMeet(a, b));
        what << "layers " << a << " and " << b << (physics_->layersMeet(a, b) ? " meet" : " part");
        break;
      }
      default: moveKinematic(); what << "kinematic moves"; break;
    }
    return what.str() + "\n";
  }

  void moveKinematic() {
    for (auto& [o, kinematic] : bodies_)
      if (kinematic && chance(0.5f)) o->setPosition(o->position() + anywhere(0.1f));
  }

  std::mt19937 rng_;
  md::World* world_ = nullptr;
  md::PhysicsWorld* physics_ = nullptr;
  std::vector<md::Collider*> colliders_;
  std::vector<md::SceneObject*> objects_;
  std::vector<std::pair<md::SceneObject*, bool>> bodies_;  // and whether kinematic
  std::map<uint64_t, std::string> names_;

 public:
  int asleep = 0;  // steps that bodies spent asleep
};

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST(ContactPropertyTest, EngineReportsMatchAPlainReferenceInRandomWorlds) {
  const int cases = envInt("MD_CONTACT_CASES", 600);
  const auto first = static_cast<uint32_t>(envInt("MD_CONTACT_SEED", 1));
  mdtest::TestWorld tw;
  tw.registry.add<Recorder>("Recorder");
  int failures = 0;
  int asleep = 0;
  for (int i = 0; i < cases && failures < 3; ++i) {
    const uint32_t seed = first + static_cast<uint32_t>(i);
    // Every eighth world runs long enough for bodies at rest to fall asleep (2 s).
    RandomWorld w(tw, seed);
    const std::string diff = w.run(seed % 8 == 0 ? 140 : 25);
    asleep += w.asleep;
    if (!diff.empty()) {
      ++failures;
      ADD_FAILURE() << "world of seed " << seed << " (MD_CONTACT_SEED=" << seed << " MD_CONTACT_CASES=1):\n" << diff;
    }
  }
  if (cases >= 100) EXPECT_GT(asleep, 0) << "the worlds put bodies to sleep";
}

}  // namespace
