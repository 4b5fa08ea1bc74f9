#include "game/economy/money.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "game/ads/rewarded_video.h"
#include "game/economy/priced_actions.h"
#include "game/event_note.h"
#include "platform/core/fault.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"

namespace game {

namespace {

constexpr const char* kCashKey = "Cash";
constexpr int32_t kChasePayout = 400;
constexpr int32_t kChaseFine = -500;
constexpr int32_t kRewardedVideoPay = 30000;

struct FixedAmount {
  std::string_view name;
  int32_t amount;
};

// Every fixed payout and charge; each is registered as an operation of its own name.
constexpr std::array<FixedAmount, 23> kFixedAmounts{{
    {"Add2000Cash", 2000}, {"Add1000Coincash", 100},  // the pickup coin pays 100, whatever its name says
    {"Add180", 180},       {"Add170", 170},
    {"Add160", 160},       {"Add150", 150},
    {"Add140", 140},       {"Add130", 130},
    {"Add120", 120},       {"Add110", 110},
    {"Add100", 100},       {"Add90", 90},
    {"Add80", 80},         {"Add70", 70},
    {"Add60", 60},         {"Add50", 50},
    {"Add40", 40},         {"Add30", 30},
    {"Add20", 20},         {"Add10", 10},
    {"Add0", 0},           {"Add30cash", 30},
    {"minus200", -200},
}};

consteval int32_t fixedAmount(std::string_view name) {
  for (const FixedAmount& f : kFixedAmounts)
    if (f.name == name) return f.amount;
  throw "no fixed amount of that name";
}

// A large balance must not wrap round to a negative one (or back).
int32_t saturatingAdd(int32_t balance, int32_t amount) {
  const int64_t sum = static_cast<int64_t>(balance) + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// What a fixed operation does to the balance, for the component reference.
std::string fixedAmountDoc(int32_t amount) {
  if (amount > 0) return "adds " + std::to_string(amount) + " to the balance and stores it";
  if (amount < 0) return "takes " + std::to_string(-amount) + " off the balance, also below 0, and stores it";
  return "stores the balance unchanged";
}

// What a priced action does, read from its row so the reference cannot drift from the price list.
std::string pricedActionDoc(const PricedAction& a) {
  const std::string grant = "calls " + a.grant + " on " + a.reference;
  if (!a.price) return "free: " + grant + " at once, with no balance check";
  return "costs " + std::to_string(*a.price) +
         " (below it nothing happens): takes the price, stores the balance, then " + grant;
}

}  // namespace

void Money::describe(md::TypeBuilder<Money>& t) {
  t.about(
      "The wallet of a scene: the balance and its on-screen text, the fixed payouts and charges, the priced actions "
      "of the garage and the timed payouts and fines of the police chase. Every change is stored under \"Cash\" at "
      "once.");
  t.field("Cash", &Money::Cash)
      .doc("the balance, may be negative; the scene's value is the starting balance of a fresh store, replaced by the "
           "stored \"Cash\" once before the first frame");
  t.field("Cashtext", &Money::Cashtext).doc("the Text that shows the balance as \"N $\", rebuilt every frame");
  t.reference("carselmen", "CarSelectMenu", &Money::carselmen).doc("the showroom, granting the vehicle purchases");
  for (int n = 1; n <= 8; ++n)
    t.reference(md::numbered("colorc", n), md::numbered("ColorChanger", n),
                [n](Money& m) -> md::ComponentRef<md::Component>& { return m.colorc[n]; })
        .doc(md::numbered("the paint component ColorChanger", n, ", granting its paint prices"));
  t.field("policechase", &Money::policechase).doc("a timed payout of 400 falls due every interval");
  t.field("fines", &Money::fines).doc("a timed fine of 500 falls due every interval, on the payouts' schedule");
  t.field("interval", &Money::interval).doc("seconds of game time from one timed payout or fine to the next");
  t.field("Cashpos", &Money::Cashpos).doc("shown by a timed payout, hidden by a timed fine");
  t.field("Cashneg", &Money::Cashneg).doc("shown by a timed fine, hidden by a timed payout");
  for (const FixedAmount& f : kFixedAmounts) {
    const int32_t amount = f.amount;
    t.op(std::string(f.name), [amount](Money& m) { m.add(amount); }).doc(fixedAmountDoc(amount));
  }
  // Rows live for the whole run, so each operation keeps a pointer to its own.
  for (const PricedAction& a : pricedActions())
    t.op(a.name, [row = &a](Money& m) { m.spendThenGrant(*row); }).doc(pricedActionDoc(a));
  t.op("ShowRewardedAd", &Money::ShowRewardedAd)
      .doc("shows a \"rewardedVideo\" when one is ready; watched to the end, it adds 30000 and stores the balance");
}

void Money::onStart() { load(); }

void Money::load() {
  if (loaded_) return;
  loaded_ = true;
  Cash = world().store().getInt(kCashKey, Cash);
}

void Money::onUpdate() {
  // Shows the balance from before this frame's timed events; theirs shows next frame.
  Cashtext->text = std::to_string(Cash) + " $";
  if (policechase) timedEvent(kChasePayout, Cashpos, Cashneg);
  if (fines) timedEvent(kChaseFine, Cashneg, Cashpos);
}

void Money::add(int32_t amount) {
  load();
  Cash = saturatingAdd(Cash, amount);
  world().store().setInt(kCashKey, Cash);
}

void Money::Add30() { add(fixedAmount("Add30")); }

void Money::Add1000Coincash() { add(fixedAmount("Add1000Coincash")); }

void Money::Add2000Cash() { add(fixedAmount("Add2000Cash")); }

void Money::minus200() { add(fixedAmount("minus200")); }

void Money::BuyVehicle2() { spendThenGrant(pricedAction("BuyVehicle2")); }

void Money::spendThenGrant(const PricedAction& action) {
  load();  // the price is weighed against the stored balance, even before the first frame
  if (action.price && Cash < *action.price) {
    // Nothing is bought; the player is told why, and what it costs.
    tellPlayer(world(), "Not enough money: " + std::to_string(*action.price) + " $ needed");
    return;
  }
  const md::FieldInfo* field = type().field(action.reference);
  if (!field) throw md::Fault("Money has no reference field '" + action.reference + "'");
  md::Component* granter = std::get<md::Component*>(field->get(*this));
  if (!granter) throw md::Fault("reference '" + action.reference + "' is empty");
  const md::Operation* grant = granter->type().operation(action.grant);
  if (!grant)
    throw md::Fault(granter->typeName() + " on '" + granter->object().path() + "' has no operation '" + action.grant +
                    "'");
  if (action.price) add(-*action.price);
  grant->call(*granter);
}

void Money::ShowRewardedAd() {
  showRewardedVideo(*this, [this](md::ShowResult result) { HandleShowResult(result); });
}

void Money::HandleShowResult(md::ShowResult result) {
  if (rewardedVideoWatched(world().log(), result)) add(kRewardedVideoPay);
}

void Money::timedEvent(int32_t amount, md::ObjectRef& shown, md::ObjectRef& hidden) {
  if (now() <= nextPayoutTime_) return;
  add(amount);
  // From the moment it ran: a late frame shifts the schedule instead of catching up.
  nextPayoutTime_ = now() + interval;
  shown->setActive(true);
  hidden->setActive(false);
}

float Money::now() const { return static_cast<float>(world().time().gameTime); }

Money& walletOn(md::SceneObject& holder) {
  auto* wallet = holder.get<Money>();
  if (!wallet) throw md::Fault("object '" + holder.path() + "' carries no Money");
  return *wallet;
}

}  // namespace game
