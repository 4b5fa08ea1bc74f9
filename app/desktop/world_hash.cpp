/*
 * Folds chosen parts of the world and the stored values into one 64-bit number, and formats such a
 * number as text. worldHash passes a single Fnv through the scene, clocks, bodies, money and
 * store, and every step mixes into the result of the one before. The order of these calls is
 * therefore part of the fingerprint: moving, adding or dropping a field changes the hashes, and
 * earlier recordings no longer match.
 */
#include "app/desktop/world_hash.h"

#include <cstdio>
#include <cstring>

#include "game/economy/money.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/tracking_store.h"

namespace app {

namespace {
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the object's raw bytes, so T must have no padding. Floats count bit by bit: 0.0 and
  // -0.0 compare equal yet hash differently.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  // The length keeps neighbouring strings apart: "ab" then "c" would otherwise feed the same bytes
  // as "a" then "bc".
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    // Eight bytes on every machine (size_t has four in the browser), so hashes agree across them.
    value(static_cast<uint64_t>(s.size()));
  }
  void vec(const md::Vec3& v) {
    value(v.x);
    value(v.y);
    value(v.z);
  }
};

// Calls `fn` with every live component of class T, in creation order.
template <class T, class F>
void eachOf(const md::World& world, F fn) {
  if (const md::TypeInfo* type = world.registry().find(typeid(T)))
    for (md::Component* c : world.componentsOf(*type)) fn(static_cast<const T&>(*c));
}
}  // namespace

uint64_t worldHash(const md::World& world, const md::TrackingStore& store) {
  Fnv f;
  f.value(world.sceneIndex());
  f.value(world.time().gameTime);
  f.value(world.time().timeScale);
  eachOf<md::RigidBody>(world, [&](const md::RigidBody& body) {
    if (!body.isLive()) return;
    f.text(body.object().path());
    f.vec(body.object().position());
    const md::Quat q = body.object().rotation();
    f.value(q.x);
    f.value(q.y);
    f.value(q.z);
    f.value(q.w);
    f.vec(body.velocity());
  });
  eachOf<game::Money>(world, [&](const game::Money& m) { f.value(m.Cash); });
  for (const auto& [key, value] : store.written()) {
    f.text(key);
    f.value(value);
  }
  return f.h;
}

std::string hashText(uint64_t hash) {
  // Sixteen digits and the terminating null; 255 comes out as fourteen zeros and "ff".
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace app
