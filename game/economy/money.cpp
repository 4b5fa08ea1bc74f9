#include "game/economy/money.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "game/ads/rewarded_video.h"
#include "game/economy/priced_actions.h"
#include "game/event_note.h"
#include "platform/core/audio.h"
#include "platform/core/fault.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"
#include "platform/ui/timed_notice.h"

namespace game {

namespace {

constexpr const char* kCashKey = "Cash";
constexpr int32_t kChasePayout = 400;
// Already negative, because timedEvent() hands the amount to add() unchanged.
constexpr int32_t kChaseFine = -500;
constexpr int32_t kRewardedVideoPay = 30000;

struct FixedAmount {
  std::string_view name;
  int32_t amount;
  std::string_view why;  // what the player is told the money was for
};

// Every fixed payout and charge; each is registered as an operation of its own name.
constexpr std::array<FixedAmount, 23> kFixedAmounts{{
    {"Add2000Cash", 2000, "level reward"},
    {"Add1000Coincash", 100, "coin"},  // the pickup coin pays 100, whatever its name says
    {"Add180", 180, "cargo delivered"}, {"Add170", 170, "cargo delivered"},
    {"Add160", 160, "cargo delivered"}, {"Add150", 150, "cargo delivered"},
    {"Add140", 140, "cargo delivered"}, {"Add130", 130, "cargo delivered"},
    {"Add120", 120, "cargo delivered"}, {"Add110", 110, "cargo delivered"},
    {"Add100", 100, "cargo delivered"}, {"Add90", 90, "cargo delivered"},
    {"Add80", 80, "cargo delivered"},   {"Add70", 70, "cargo delivered"},
    {"Add60", 60, "cargo delivered"},   {"Add50", 50, "cargo delivered"},
    {"Add40", 40, "cargo delivered"},   {"Add30", 30, "coin"},
    {"Add20", 20, "cargo delivered"},   {"Add10", 10, "cargo delivered"},
    {"Add0", 0, ""},                    {"Add30cash", 30, "coin"},
    {"minus200", -200, "speed radar fine"},
}};

// A note beside the balance says what each change was for; changes for one thing within
// this long add up in one note.
constexpr float kNoteSeconds = 3.0f;

// What a priced action's charge was for: "vehicle 3 bought", "vehicle 3 painted".
std::string pricedReason(const std::string& name) {
  if (name.rfind("BuyVehicle", 0) == 0) return "vehicle " + name.substr(10) + " bought";
  if (name.size() > 4 && name.rfind("veh", 0) == 0) return "vehicle " + name.substr(3, 1) + " painted";
  return name;
}

// Runs at compile time, so a misspelt name in a call stops the build: an evaluation that reaches
// the throw is not a constant expression.
consteval int32_t fixedAmount(std::string_view name) {
  for (const FixedAmount& f : kFixedAmounts)
    if (f.name == name) return f.amount;
  throw "no fixed amount of that name";
}

// A large balance must not wrap round to a negative one (or back).
int32_t saturatingAdd(int32_t balance, int32_t amount) {
  // Widened before adding: 2147483600 + 100 gives 2147483700 in 64 bits and is capped at
  // 2147483647, while a signed 32-bit sum would overflow, which is undefined.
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
    const std::string why(f.why);
    t.op(std::string(f.name), [amount, why](Money& m) {
       m.add(amount, why);
       // A fine is heard as well as seen.
       if (amount < 0) m.world().services().audio->startClip("fine");
     }).doc(fixedAmountDoc(amount));
  }
  // Rows live for the whole run, so each operation keeps a pointer to its own.
  for (const PricedAction& a : pricedActions())
    t.op(a.name, [row = &a](Money& m) { m.spendThenGrant(*row); }).doc(pricedActionDoc(a));
  t.op("ShowRewardedAd", &Money::ShowRewardedAd)
      .doc("shows a \"rewardedVideo\" when one is ready; watched to the end, it adds 30000 and stores the balance");
}

void Money::onStart() { load(); }

void Money::load() {
  // A second load must not run: it would put the stored number over whatever Cash holds by then.
  if (loaded_) return;
  loaded_ = true;
  // The scene's Cash is the default: a scene value of 500 stays 500 in a fresh store and becomes
  // 1200 when 1200 is stored.
  Cash = world().store().getInt(kCashKey, Cash);
}

void Money::onUpdate() {
  // Shows the balance from before this frame's timed events; theirs shows next frame.
  Cashtext->text = std::to_string(Cash) + " $";
  // The payout is tested first and moves the shared due time on by interval, so with both flags
  // set the fine is tested against the new time.
  if (policechase) timedEvent(kChasePayout, Cashpos, Cashneg);
  if (fines) timedEvent(kChaseFine, Cashneg, Cashpos);
}

void Money::add(int32_t amount, const std::string& why) {
  load();
  Cash = saturatingAdd(Cash, amount);
  world().store().setInt(kCashKey, Cash);
  if (amount != 0 && !why.empty()) note(amount, why);
}

void Money::note(int32_t amount, const std::string& why) {
  const double now = world().time().unscaledTime;
  if (why == noteWhy_ && now - noteAt_ < kNoteSeconds)
    noteAmount_ += amount;
  else
    noteAmount_ = amount;
  noteWhy_ = why;
  noteAt_ = now;
  md::NoteStyle style;
  style.name = "MoneyNote";
  // Below and left of the balance, wherever the scene shows it: clear of the controls
  // under it and of the chase's own +400 / -500 beside it.
  style.parent = Cashtext ? &Cashtext->object() : nullptr;
  style.anchor = style.parent ? md::Vec2{0, 1} : md::Vec2{1, 0};
  style.pivot = style.parent ? md::Vec2{1, 0} : md::Vec2{1, 0};
  style.position = style.parent ? md::Vec2{-12, 6} : md::Vec2{-24, 80};
  style.size = {360, 44};
  style.color = noteAmount_ >= 0 ? md::Color{0.55f, 1, 0.55f, 1} : md::Color{1, 0.5f, 0.45f, 1};
  const std::string sign = noteAmount_ >= 0 ? "+" : "";
  md::showNote(world(), style, sign + std::to_string(noteAmount_) + " $  " + why, kNoteSeconds);
}

void Money::Add30() { add(fixedAmount("Add30"), "coin"); }

void Money::Add1000Coincash() { add(fixedAmount("Add1000Coincash"), "coin"); }

void Money::Add2000Cash() { add(fixedAmount("Add2000Cash"), "level reward"); }

void Money::minus200() {
  add(fixedAmount("minus200"), "speed radar fine");
  world().services().audio->startClip("fine");
}

// This row has no price, so the balance is neither tested nor changed and the grant is called
// directly.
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
  if (action.price) add(-*action.price, pricedReason(action.name));
  grant->call(*granter);
}

void Money::ShowRewardedAd() {
  showRewardedVideo(*this, [this](md::ShowResult result) { HandleShowResult(result); });
}

void Money::HandleShowResult(md::ShowResult result) {
  if (rewardedVideoWatched(world().log(), result)) add(kRewardedVideoPay, "rewarded video watched");
}

void Money::timedEvent(int32_t amount, md::ObjectRef& shown, md::ObjectRef& hidden) {
  if (now() <= nextPayoutTime_) return;
  add(amount, amount > 0 ? "police chase pay" : "police contact fine");
  if (amount < 0) world().services().audio->startClip("fine");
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
