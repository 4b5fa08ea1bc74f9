/*
 * Builds one flat price list from a short table of vehicle prices and from every pairing of the
 * eight vehicles with the shared paint colours. The list is built at first use and then kept
 * unchanged, so callers may hold references to its rows. Lookup is a linear search by name.
 */
#include "game/economy/priced_actions.h"

#include <array>
#include <stdexcept>

#include "game/paint_colours.h"
#include "platform/core/family.h"

namespace game {

namespace {

constexpr int kVehicles = 8;
constexpr int32_t kPaintPrice = 100;

struct VehiclePrice {
  int vehicle;
  std::optional<int32_t> price;
};

// Vehicle 1 is owned from the start; vehicle 2 is the rewarded video's prize, free of charge.
constexpr std::array<VehiclePrice, 7> kVehiclePrices{{
    {2, std::nullopt},
    {3, 40000},
    {4, 60000},
    {5, 90000},
    {6, 120000},
    {7, 150000},
    {8, 200000},
}};

std::vector<PricedAction> buildTable() {
  std::vector<PricedAction> rows;
  for (const VehiclePrice& v : kVehiclePrices)
    rows.push_back({md::numbered("BuyVehicle", v.vehicle), v.price, "carselmen",
                    md::numbered("confirmbuyvehicle", v.vehicle)});
  // The grant's name depends on the colour alone and recurs for each vehicle; the reference, such
  // as "colorc3", is what directs it to the right one.
  for (int n = 1; n <= kVehicles; ++n)
    for (const PaintColour& c : kPaintColours)
      rows.push_back({paintPriceOperation(n, c), kPaintPrice, md::numbered("colorc", n), paintConfirmation(c)});
  return rows;
}

}  // namespace

const std::vector<PricedAction>& pricedActions() {
  static const std::vector<PricedAction> table = buildTable();
  return table;
}

const PricedAction& pricedAction(std::string_view name) {
  for (const PricedAction& a : pricedActions())
    if (a.name == name) return a;
  throw std::logic_error("no priced action named " + std::string(name));
}

}  // namespace game
