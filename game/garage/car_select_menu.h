// The showroom: one of eight display vehicles at a time, stepped through with the Next and
// Back controls, each shown with its Select control and paint panel when owned or its
// Locked overlay when not. Ownership is stored per vehicle under "locked2" ... "locked8".
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class CarSelectMenu : public md::Component {
 public:
  /// Fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<CarSelectMenu>& t);

  /// Loads the ownership flags; nothing is shown or hidden until the first step.
  void onCreate() override;

  /// The forward step to vehicle `k` (2 to 8).
  void next(int k);
  /// The backward step to vehicle `k` (1 to 7).
  void back(int k);
  /// Marks vehicle `k` (2 to 8) bought: flag and store, then its Select and paint panel shown.
  void confirmBuy(int k);

  md::Numbered<md::ObjectRef, 1, 8> Vehicle;
  md::Numbered<md::ObjectRef, 2, 8> Next;
  md::Numbered<md::ObjectRef, 1, 7> Back;
  md::Numbered<md::ObjectRef, 1, 8> Select;
  md::Numbered<md::ObjectRef, 2, 8> Locked;
  md::Numbered<md::ObjectRef, 1, 8> ColorChanger;
  md::Numbered<int32_t, 2, 8> locked;

 private:
  /// Select and paint panel shown for an owned vehicle `k`, its Locked overlay otherwise.
  void ownershipView(int k);
  /// Shows or hides the data-model object that the field `name` holds.
  void setShown(const char* name, bool shown);
};

}  // namespace game
