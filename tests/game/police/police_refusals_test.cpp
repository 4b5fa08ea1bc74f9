// Scene files that cannot make a working chase are refused when they load, naming the
// object, the component and the field: a spawner short of a police object, an intro
// without its camera or with the camera at or above itself, a radar without its wallet or
// its siren.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/fault.h"
#include "police_test_support.h"
#include "support/scene_dir.h"

namespace {

// Opens a one-scene build list holding `objects`; the refusal after the file's name, or "(loaded)".
std::string open(const std::string& objects) {
  mdtest::SceneDir dir;
  policetest::ChaseWorld cw;
  return dir.openBriefly(cw.w(), R"({"objects": [)" + objects + "]}");
}

TEST(PoliceRefusals, NameTheObjectComponentAndField) {
  const std::string cars = R"({"name": "P1"}, {"name": "P2"}, {"name": "P3"}, )";
  const std::string wallet = R"({"name": "Wallet", "components": [{"type": "Money"}]}, )";
  struct Case {
    std::string objects;
    std::string refusal;
  };
  const Case cases[] = {
      {cars + R"({"name": "S", "components": [{"type": "RandomPoliceSpawner", "Police1": "P1", "Police2": "P2",
                                               "Police3": "P3"}]})",
       "(loaded)"},
      {cars + R"({"name": "S", "components": [{"type": "RandomPoliceSpawner", "Police1": "P1", "Police3": "P3"}]})",
       ": object 'S', component 'RandomPoliceSpawner': field 'Police2' must name a police object"},
      {R"({"name": "Intro", "components": [{"type": "PolicChaseAnimation", "FirstCamAnim": "Anim"}],
           "children": [{"name": "Anim", "active": false}]})",
       "(loaded)"},
      {R"({"name": "Intro", "components": [{"type": "PolicChaseAnimation"}]})",
       ": object 'Intro', component 'PolicChaseAnimation': field 'FirstCamAnim' must name the intro camera "
       "animation"},
      {R"({"name": "Intro", "components": [{"type": "PolicChaseAnimation", "FirstCamAnim": "Intro"}]})",
       ": object 'Intro', component 'PolicChaseAnimation': field 'FirstCamAnim' must not be this object or one "
       "above it: hiding it would end the intro"},
      {R"({"name": "Anim", "children": [
           {"name": "Intro", "components": [{"type": "PolicChaseAnimation", "FirstCamAnim": "Anim"}]}]})",
       ": object 'Anim/Intro', component 'PolicChaseAnimation': field 'FirstCamAnim' must not be this object or "
       "one above it: hiding it would end the intro"},
      {wallet + R"({"name": "R", "components": [{"type": "AudioSource"},
                                                 {"type": "Radar", "moneyclass": "Wallet", "policesiren": "R"}]})",
       "(loaded)"},
      {wallet + R"({"name": "R", "components": [{"type": "AudioSource"}, {"type": "Radar", "policesiren": "R"}]})",
       ": object 'R', component 'Radar': field 'moneyclass' must name the wallet's object"},
      {wallet + R"({"name": "R", "components": [{"type": "Radar", "moneyclass": "Wallet"}]})",
       ": object 'R', component 'Radar': field 'policesiren' must name the siren's object"},
  };
  for (const Case& c : cases) EXPECT_EQ(open(c.objects), c.refusal) << c.objects;
}

}  // namespace
