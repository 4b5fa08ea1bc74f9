/*
 * Sells paint in two halves. buy turns a colour number into the name of a wallet operation for
 * this vehicle and calls it; confirm, registered as an operation the wallet can call back, paints
 * and stores. No price or balance is handled here. confirm writes the store key that onCreate
 * reads, so the last confirmed colour returns with the component.
 */
#include "game/garage/color_changer.h"

#include <string>

#include "game/paint_colours.h"
#include "platform/core/fault.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"

namespace game {

namespace {
std::string materialField(int n) { return md::numbered("veh", n, "mat"); }
std::string colourKey(int n) { return md::numbered("vehicle", n, "color"); }
}  // namespace

void ColorChanger::describe(md::TypeBuilder<ColorChanger>& t) {
  const int n = t.variant();
  t.about("The paint shop of vehicle " + std::to_string(n) +
          ": buys a colour for its paint material from the wallet and paints the stored one again.");
  t.field(materialField(n), &ColorChanger::mat)
      .doc("the vehicle's paint material, shared with its driving template; required");
  for (const PaintColour& c : kPaintColours) {
    // The accessor captures this number by value and uses it as the index into colour, whose slots
    // run from 1 to 10.
    const int number = c.number;
    t.field<md::Color>(std::string(c.field), [number](ColorChanger& cc) -> md::Color& { return cc.colour[number]; })
        .doc("paint colour number " + std::to_string(number));
  }
  t.field(colourKey(n), &ColorChanger::colourNumber)
      .doc("the colour number in force, 0 = none; replaced by the stored \"" + colourKey(n) + "\" when created");
  t.reference("moneyclass", "Money", &ColorChanger::moneyclass).doc("the wallet that charges the prices");
  for (const PaintColour& c : kPaintColours)
    t.op(paintColourOperation(c), [number = c.number](ColorChanger& cc) { cc.buy(number); })
        .doc("buys colour " + std::to_string(c.number) + " through the wallet's " + paintPriceOperation(n, c));
  for (const PaintColour& c : kPaintColours)
    t.op(paintConfirmation(c), [number = c.number](ColorChanger& cc) { cc.confirm(number); })
        .doc("paints colour " + std::to_string(c.number) + " and stores it (called by the wallet)");
  const std::string field = materialField(n);
  t.validate([field](const ColorChanger& cc) {
    return cc.mat ? std::string() : "field '" + field + "' needs the vehicle's paint material";
  });
}

void ColorChanger::onCreate() {
  colourNumber = world().store().getInt(colourKey(vehicle()), 0);
  // The default 0, or a stored value that isColourNumber rejects, leaves the material as it is,
  // though colourNumber keeps what was read.
  if (isColourNumber(colourNumber)) paint(colourNumber);
}

void ColorChanger::buy(int c) { md::callOperation(*moneyclass, paintPriceOperation(vehicle(), paintColour(c))); }

void ColorChanger::confirm(int c) {
  // Painting goes first because it throws when mat is null; the field and the store then keep
  // their earlier colour.
  paint(c);
  colourNumber = c;
  world().store().setInt(colourKey(vehicle()), c);
}

void ColorChanger::paint(int c) {
  if (!mat) throw md::Fault("field '" + materialField(vehicle()) + "' holds no material");
  mat->color = colour[c];
}

}  // namespace game
