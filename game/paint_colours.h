// The ten paint colours by colour number, and the names built from them. The paint shop
// (game/garage) and the wallet's price list (game/economy) both read this table, so
// neither needs the other's classes to agree on "veh3red" or "confirmred".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/family.h"

namespace game {

struct PaintColour {
  int number;              ///< 1 to 10; 0 means never painted
  std::string_view name;   ///< in operation names: "red" in "redcolor", "confirmred", "veh3red"
  std::string_view field;  ///< the paint component's colour field
};

inline constexpr std::array<PaintColour, 10> kPaintColours{{
    {1, "black", "Black"},  // the one field written with a capital
    {2, "white", "white"},
    {3, "blue", "blue"},
    {4, "green", "green"},
    {5, "yellow", "yellow"},
    {6, "red", "red"},
    {7, "pink", "pink"},
    {8, "blue2", "blue2"},
    {9, "orange", "orange"},
    {10, "grey", "grey"},
}};

/// True for the colour numbers 1 to 10 (0, never painted, and anything else: false).
inline constexpr bool isColourNumber(int number) {
  return number >= 1 && number <= static_cast<int>(kPaintColours.size());
}

/// The colour of number `number` (1 to 10).
inline const PaintColour& paintColour(int number) { return kPaintColours.at(static_cast<std::size_t>(number - 1)); }

/// The wallet's price operation for colour `c` of vehicle `vehicle`: "veh3red".
inline std::string paintPriceOperation(int vehicle, const PaintColour& c) {
  return md::numbered("veh", vehicle, c.name);
}

/// The paint component's confirmation of colour `c`: "confirmred".
inline std::string paintConfirmation(const PaintColour& c) { return "confirm" + std::string(c.name); }

/// The paint component's colour operation for `c`, bound to its button: "redcolor".
inline std::string paintColourOperation(const PaintColour& c) { return std::string(c.name) + "color"; }

}  // namespace game
