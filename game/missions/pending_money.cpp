#include "game/missions/pending_money.h"

#include <limits>
#include <string>

#include "game/missions/cargo_names.h"
#include "platform/core/object.h"

namespace game {

namespace {
constexpr int32_t kPayStep = 10;
// The pay table: 130, 120, ... 10 each have a wallet operation "Add<amount>".
bool hasPayOperation(int32_t amount) {
  return amount >= kPayStep && amount <= PendingMoney::kLoadPay && amount % kPayStep == 0;
}
}  // namespace

void PendingMoney::describe(md::TypeBuilder<PendingMoney>& t) {
  t.about("The pay promised for the current load, on the player's vehicle: set to 130 at a load point, paid "
          "through the wallet at the delivery point.");
  t.field("pendingmoney", &PendingMoney::pendingmoney)
      .doc("the pending pay: 130 after a load, less 10 per Minuszece, 0 after a payment; may go below 0");
  t.field("moneyclass", &PendingMoney::moneyclass).doc("the wallet that pays on arrival");
  t.op("Minuszece", &PendingMoney::Minuszece).doc("lowers the pending pay by 10, below 0 too");
}

void PendingMoney::onTriggerEnter(md::Collider& other) {
  const std::string& tag = other.object().tag();
  if (isLoadTag(tag)) pendingmoney = kLoadPay;
  if (tag == kDeliverTag) pay();
}

void PendingMoney::Minuszece() {
  // Stops at the 32-bit end rather than wrapping round to a large pay.
  if (pendingmoney >= std::numeric_limits<int32_t>::min() + kPayStep) pendingmoney -= kPayStep;
}

void PendingMoney::pay() {
  if (hasPayOperation(pendingmoney)) {
    const int32_t amount = pendingmoney;
    pendingmoney = 0;
    md::callOperation(*moneyclass, "Add" + std::to_string(amount));
  }
  // Also after a payment: the balance is stored once more, unchanged.
  if (pendingmoney == 0) md::callOperation(*moneyclass, "Add0");
}

}  // namespace game
