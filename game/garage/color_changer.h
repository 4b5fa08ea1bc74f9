// A vehicle's paint component: ten colour buttons that buy a colour from the wallet, paint
// the vehicle's shared paint material and remember the colour, which is painted again
// whenever the component is created. One class, registered as ColorChanger1 ...
// ColorChanger8: the registered name's number is the vehicle it paints.
#pragma once

#include <cstdint>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class ColorChanger : public md::Component {
 public:
  /// Fields and operations, named after the vehicle n (veh<n>mat, vehicle<n>color), are
  /// documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<ColorChanger>& t);

  /// Restore pass: paints the stored colour again; nothing when none (or no colour number) is stored.
  void onCreate() override;

  /// The vehicle this component paints: the number of its registered name.
  int vehicle() const { return type().variant(); }
  /// Asks the wallet to charge for colour `c` (1 to 10); it confirms when the balance allows.
  void buy(int c);
  /// Paints the material with colour `c`, makes it the colour in force and stores its number.
  void confirm(int c);

  md::Material* mat = nullptr;
  md::Numbered<md::Color, 1, 10> colour;
  int32_t colourNumber = 0;
  md::ComponentRef<md::Component> moneyclass;

 private:
  void paint(int c);
};

}  // namespace game
