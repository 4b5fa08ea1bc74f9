/*
 * Turns a scene's layer rules into 32 bit masks, one row per layer, where bit j of row i says that
 * i meets j. The two readers in describe fill the lists through the layerOf overloads, which keep
 * each number within 0 to 31 so that it can serve as a row index and a shift. onEnable builds the
 * rows from both lists and hands them to the physics world, so a list changed later has no effect
 * until it runs again.
 */
#include "platform/physics/physics_layers.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/fault.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace md {

namespace {

int layerOf(const nlohmann::json& j) {
  if (!j.is_number_integer() || j.get<int64_t>() < 0 || j.get<int64_t>() > 31)
    throw LoadError("a layer must be a whole number from 0 to 31, not " + j.dump());
  return j.get<int>();
}

int layerOf(const std::string& key) {
  // The length test comes before std::stoi, so a long key cannot overflow it. A leading zero
  // passes: "08" is layer 8.
  if (key.empty() || key.size() > 2 || key.find_first_not_of("0123456789") != std::string::npos || std::stoi(key) > 31)
    throw LoadError("a layer must be a whole number from 0 to 31, not \"" + key + "\"");
  return std::stoi(key);
}

}  // namespace

void PhysicsLayers::describe(TypeBuilder<PhysicsLayers>& t) {
  t.about(
      "A scene's layer-pair table: which physics layers' colliders meet (every pair not named does); read when "
      "switched on, and every pair meets again when it goes.");
  t.custom("only", [](PhysicsLayers& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_object()) throw LoadError("expected an object of layers, each with the list of layers it meets");
    c.only.clear();
    for (const auto& [key, partners] : j.items()) {
      const int layer = layerOf(key);
      if (!partners.is_array()) throw LoadError("layer " + key + " must list the layers it meets, as in [9]");
      std::vector<int> meets;
      for (const auto& p : partners) meets.push_back(layerOf(p));
      c.only.emplace_back(layer, std::move(meets));
    }
  });
  t.doc("an object of layers (0 to 31), each with the only layers it meets, as in {\"8\": [9]}; applied first");
  t.custom("ignore", [](PhysicsLayers& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_array()) throw LoadError("expected a list of layer pairs, as in [[8, 0]]");
    c.ignore.clear();
    for (const auto& pair : j) {
      if (!pair.is_array() || pair.size() != 2) throw LoadError("each entry must be a pair of layers, not " + pair.dump());
      c.ignore.emplace_back(layerOf(pair[0]), layerOf(pair[1]));
    }
  });
  t.doc("pairs of layers that do not meet, as in [[3, 4]]; applied after only");
}

void PhysicsLayers::onEnable() {
  PhysicsWorld* physics = PhysicsWorld::in(world());
  if (!physics) return;
  std::array<uint32_t, 32> rows;
  rows.fill(0xffffffffu);
  for (const auto& [layer, meets] : only) {
    uint32_t row = 0;
    // With {"8": [9]}, row becomes 1 << 9 = 0x200, so layer 8 does not even meet itself; an empty
    // list leaves 0, which meets nothing.
    for (int other : meets) row |= 1u << other;
    rows[static_cast<std::size_t>(layer)] = row;
    // The pair is one: the other layers stop meeting this one too.
    for (int other = 0; other < 32; ++other)
      if (!(row >> other & 1u)) rows[static_cast<std::size_t>(other)] &= ~(1u << layer);
  }
  // Runs after the loop above because that one assigns whole rows and could set bits cleared here.
  // The pair [8, 0] clears bit 0 of row 8 and bit 8 of row 0.
  for (const auto& [a, b] : ignore) {
    rows[static_cast<std::size_t>(a)] &= ~(1u << b);
    rows[static_cast<std::size_t>(b)] &= ~(1u << a);
  }
  physics->setLayers(rows);
}

void PhysicsLayers::onDisable() {
  if (PhysicsWorld* physics = PhysicsWorld::in(world())) physics->resetLayers();
}

}  // namespace md
