// The wallet of a scene: the balance, its on-screen text, the fixed payouts and charges,
// the priced actions of the garage, and the timed payouts and fines of the police chase.
// Every change is stored at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ads/video_ads.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

struct PricedAction;

class Money : public md::Component {
 public:
  /// Fields and operations, the fixed amounts and priced actions included, are documented at
  /// registration (docs/components.md).
  static void describe(md::TypeBuilder<Money>& t);

  /// Loads the stored balance, keeping the scene's own when the store holds none (unless a
  /// change came first and loaded it then).
  void onStart() override;
  /// Shows the balance, then runs the timed payout and the timed fine.
  void onUpdate() override;

  /// Changes the balance by `amount`, stopping at the 32-bit limits, and stores it. A change
  /// made before the wallet's first frame (while its UI is still hidden, say) loads the
  /// stored balance first, so it never overwrites the stored balance with the scene's.
  /// `why` (what the money was for) shows beside the balance for a moment.
  void add(int32_t amount, const std::string& why = {});
  /// Pays a stored coin (+30).
  void Add30();
  /// Pays a pickup coin (+100).
  void Add1000Coincash();
  /// Pays the level reward (+2000).
  void Add2000Cash();
  /// Charges a speed-radar fine (-200).
  void minus200();
  /// Unlocks vehicle 2 without charge (the rewarded video's prize).
  void BuyVehicle2();
  /// Runs a priced action: when the balance reaches the price, takes it, stores the balance,
  /// then calls the grant; below the price nothing happens. The granter and its grant are
  /// checked first, so a wallet missing its reference charges nothing.
  void spendThenGrant(const PricedAction& action);

  /// Shows a rewarded video when one is ready; nothing happens, and nothing is said, otherwise.
  void ShowRewardedAd();
  /// The rewarded video's outcome: logged; when finished, +30000.
  void HandleShowResult(md::ShowResult result);

  /// Game time after which the next timed payout or fine is due (0 until the first one).
  float nextPayoutTime() const { return nextPayoutTime_; }

  int32_t Cash = 0;
  md::ComponentRef<md::Text> Cashtext;
  md::ComponentRef<md::Component> carselmen;
  md::Numbered<md::ComponentRef<md::Component>, 1, 8> colorc;  // colorc1 ... colorc8
  bool policechase = false;
  bool fines = false;
  float interval = 1.0f;
  md::ObjectRef Cashpos;
  md::ObjectRef Cashneg;

 private:
  /// Runs one timed event of `amount` when it is due, then shows `shown` and hides `hidden`.
  void timedEvent(int32_t amount, md::ObjectRef& shown, md::ObjectRef& hidden);
  float now() const;
  /// Shows what a change was for beside the balance, adding up changes for one thing.
  void note(int32_t amount, const std::string& why);
  /// Reads the stored balance once, with the scene's balance as the default.
  void load();

  // Shared by payouts and fines, so switching flags keeps the schedule.
  float nextPayoutTime_ = 0.0f;
  bool loaded_ = false;
  std::string noteWhy_;
  int32_t noteAmount_ = 0;
  double noteAt_ = -1e9;
};

/// The wallet on `holder`; a fault naming the object when it carries none.
Money& walletOn(md::SceneObject& holder);

}  // namespace game
