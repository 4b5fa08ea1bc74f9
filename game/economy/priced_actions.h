// The wallet's price list: every operation that takes money only when the balance allows it
// and then grants something. Each row is data: the wallet's operation, its price, and the
// grant as an operation called by name on the component a wallet reference field holds, so
// the wallet needs none of the granting subsystem's classes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct PricedAction {
  std::string name;              ///< the wallet's operation, e.g. "BuyVehicle3", "veh3red"
  std::optional<int32_t> price;  ///< none: granted at once, with no balance check and no charge
  std::string reference;         ///< the wallet's reference field holding the granter: "colorc3"
  std::string grant;             ///< the operation called on it: "confirmred"
};

/// Every priced action: the vehicle purchases BuyVehicle2 ... BuyVehicle8, then the eighty
/// paint prices veh1black ... veh8grey.
const std::vector<PricedAction>& pricedActions();

/// The priced action named `name`; throws std::logic_error when there is none.
const PricedAction& pricedAction(std::string_view name);

}  // namespace game
