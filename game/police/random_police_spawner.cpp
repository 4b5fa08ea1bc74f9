#include "game/police/random_police_spawner.h"

#include <array>
#include <string>

#include "platform/core/object.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"

namespace game {

namespace {

constexpr const char* kPatternKey = "policespawn";
constexpr double kAdvanceDelay = 2.0;

// Row N is pattern N: whether Police1, Police2 and Police3 are shown. The pattern that
// follows N is (N + 1) mod 5.
constexpr std::array<std::array<bool, 3>, RandomPoliceSpawner::kPatterns> kPatternTable{{
    {true, true, false},
    {false, true, false},
    {true, false, true},
    {true, true, true},
    {false, false, false},
}};

}  // namespace

void RandomPoliceSpawner::describe(md::TypeBuilder<RandomPoliceSpawner>& t) {
  t.about("The chase's police spawner: shows the police objects of the stored pattern, then advances the cycle.");
  t.fields("Police", &RandomPoliceSpawner::Police).doc("a police object the patterns show or hide");
  t.field("policespawn", &RandomPoliceSpawner::policespawn)
      .doc("this run's pattern, 0 to 4; replaced at creation by the stored \"policespawn\", and by the next "
           "pattern once that is stored 2 s later");
  t.validate([](const RandomPoliceSpawner& s) -> std::string {
    for (int n = 1; n <= 3; ++n)
      if (!s.Police[n].get()) return "field '" + md::numbered("Police", n) + "' must name a police object";
    return {};
  });
}

void RandomPoliceSpawner::onCreate() {
  policespawn = world().store().getInt(kPatternKey, 0);
  // Any other value leaves the police objects as the scene set them and is never advanced.
  if (policespawn < 0 || policespawn >= kPatterns) return;
  const auto& shown = kPatternTable[static_cast<std::size_t>(policespawn)];
  for (int n = 1; n <= 3; ++n) Police[n]->setActive(shown[static_cast<std::size_t>(n - 1)]);
  pendingAdvance_ = (policespawn + 1) % kPatterns;
}

void RandomPoliceSpawner::onEnable() {
  if (pendingAdvance_ < 0) return;
  // Once per run: if the spawner is switched off before its wait ends, the step is lost
  // with it, as a timed step is, and the run stores nothing.
  const int next = pendingAdvance_;
  pendingAdvance_ = -1;
  start(Changeint(next));
}

md::Routine RandomPoliceSpawner::Changeint(int next) {
  co_await md::waitSeconds(kAdvanceDelay);
  policespawn = next;
  world().store().setInt(kPatternKey, next);
}

}  // namespace game
