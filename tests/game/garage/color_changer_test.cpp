// The paint shop: one class under eight names, the restore pass, and every one of the
// eighty colour purchases painting only its own vehicle.
#include "game/garage/color_changer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/money.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

struct Colour {
  int number;
  const char* name;
  const char* field;
};
// Written out here rather than taken from the game's table, so a fault in that table shows.
const Colour kColours[] = {{1, "black", "Black"}, {2, "white", "white"},   {3, "blue", "blue"},
                           {4, "green", "green"}, {5, "yellow", "yellow"}, {6, "red", "red"},
                           {7, "pink", "pink"},   {8, "blue2", "blue2"},   {9, "orange", "orange"},
                           {10, "grey", "grey"}};

// A colour no other (vehicle, colour) pair has, so a paint job shows which field it came from.
md::Color colourOf(int vehicle, int colour) {
  return {static_cast<float>(vehicle) / 10.0f, static_cast<float>(colour) / 20.0f, 0.5f, 1.0f};
}
md::Color baseOf(int vehicle) { return {0.0f, 0.0f, static_cast<float>(vehicle) / 10.0f, 1.0f}; }

// A wallet and eight paint components wired as the showroom scene wires them.
class PaintShop {
 public:
  // `stored` is written before anything is created, as if from an earlier run.
  explicit PaintShop(const std::map<std::string, int32_t>& stored = {}) {
    tw.withGameTypes();
    md::World& w = tw.make();
    for (const auto& [key, value] : stored) tw.store.setInt(key, value);
    md::World::Batch batch(w);
    md::SceneObject& canvas = batch.create("HudCanvas");
    money = static_cast<game::Money*>(&canvas.add(*tw.registry.find("Money")));
    money->Cashtext = static_cast<md::Text*>(&batch.create("CashText", &canvas).add(*tw.registry.find("Text")));
    for (int n = 1; n <= 8; ++n) {
      md::SceneObject& panel = batch.create(md::numbered("ColorChanger", n));
      auto* c = static_cast<game::ColorChanger*>(&panel.add(*tw.registry.find(md::numbered("ColorChanger", n))));
      c->mat = &w.material(md::numbered("veh", n, "mat"), baseOf(n));
      for (const Colour& colour : kColours) c->colour[colour.number] = colourOf(n, colour.number);
      c->moneyclass = money;
      money->colorc[n] = c;
      paint[n] = c;
    }
    batch.commit();
    tw.frames(1);  // the wallet loads the stored balance before its first frame
  }
  void call(md::Component& c, const std::string& op) {
    const md::Operation* operation = c.type().operation(op);
    ASSERT_NE(operation, nullptr) << op;
    tw.world->guarded(c, "test", [&] { operation->call(c); });
  }
  md::Color material(int n) const { return tw.world->findMaterial(md::numbered("veh", n, "mat"))->color; }

  mdtest::TestWorld tw;
  game::Money* money = nullptr;
  md::Numbered<game::ColorChanger*, 1, 8> paint{};
};

TEST(ColorChanger, OneClassIsRegisteredUnderEightNamesWithItsVehiclesFieldNames) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const md::TypeInfo* type = tw.registry.find(md::numbered("ColorChanger", n));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->variant(), n);
    EXPECT_EQ(type->cppType(), std::type_index(typeid(game::ColorChanger)));
    std::vector<std::string> fields;
    for (const md::FieldInfo& f : type->fields()) fields.push_back(f.name);
    EXPECT_EQ(fields, (std::vector<std::string>{md::numbered("veh", n, "mat"), "Black", "white", "blue", "green",
                                                "yellow", "red", "pink", "blue2", "orange", "grey",
                                                md::numbered("vehicle", n, "color"), "moneyclass"}));
    for (const Colour& c : kColours) {
      EXPECT_NE(type->operation(std::string(c.name) + "color"), nullptr) << c.name;
      EXPECT_NE(type->operation(std::string("confirm") + c.name), nullptr) << c.name;
    }
    EXPECT_EQ(type->operations().size(), 20u);
  }
  EXPECT_EQ(tw.registry.find("ColorChanger9"), nullptr);
}

// Each of the eighty, both as the wallet's price operation and through the colour button's
// operation on the paint component: only vehicle n's material takes colour field c, only
// vehicle n's key is written, with c's number, and the charge is 100.
TEST(ColorChanger, EachOfTheEightyPricesPaintsOnlyItsOwnVehicleWithItsOwnColour) {
  int checked = 0;
  for (int n = 1; n <= 8; ++n)
    for (const Colour& c : kColours)
      for (const bool viaButton : {false, true}) {
        const std::string priceOp = md::numbered("veh", n, c.name);
        SCOPED_TRACE(priceOp + (viaButton ? " via the button" : ""));
        PaintShop shop({{"Cash", 1000}});
        if (viaButton)
          shop.call(*shop.paint[n], std::string(c.name) + "color");
        else
          shop.call(*shop.money, priceOp);
        EXPECT_EQ(shop.money->Cash, 900);
        const std::map<std::string, int32_t> stored{{"Cash", 900}, {md::numbered("vehicle", n, "color"), c.number}};
        EXPECT_EQ(shop.tw.store.values(), stored);
        for (int m = 1; m <= 8; ++m) {
          EXPECT_EQ(shop.material(m), m == n ? colourOf(n, c.number) : baseOf(m)) << "material of vehicle " << m;
          EXPECT_EQ(shop.paint[m]->colourNumber, m == n ? c.number : 0) << "colour number of vehicle " << m;
        }
        EXPECT_EQ(shop.tw.errors(), 0u);
        ++checked;
      }
  EXPECT_EQ(checked, 160);
}

TEST(ColorChanger, TheRestorePassPaintsOnlyAStoredColourNumber) {
  struct Case {
    int32_t stored;
    bool paints;
  };
  for (const Case& k : {Case{6, true}, Case{1, true}, Case{10, true}, Case{11, false}, Case{0, false},
                        Case{-1, false}}) {
    SCOPED_TRACE(k.stored);
    PaintShop shop({{"vehicle4color", k.stored}});
    EXPECT_EQ(shop.material(4), k.paints ? colourOf(4, k.stored) : baseOf(4));
    EXPECT_EQ(shop.paint[4]->colourNumber, k.stored);  // read as it is, never corrected
    for (int m = 1; m <= 8; ++m) {
      if (m == 4) continue;
      EXPECT_EQ(shop.material(m), baseOf(m)) << m;
    }
    EXPECT_EQ(shop.tw.store.writes(), 1);  // only the test's own
  }
  PaintShop fresh;
  for (int m = 1; m <= 8; ++m) EXPECT_EQ(fresh.material(m), baseOf(m)) << m;
  EXPECT_EQ(fresh.tw.store.writes(), 0);
}

TEST(ColorChanger, NinetyNineBuysNothingAHundredBuysOnceAndTheSameColourChargesAgain) {
  PaintShop poor({{"Cash", 99}});
  poor.call(*poor.paint[3], "redcolor");
  EXPECT_EQ(poor.money->Cash, 99);
  EXPECT_EQ(poor.material(3), baseOf(3));
  EXPECT_EQ(poor.tw.store.writes(), 1);

  PaintShop shop({{"Cash", 100}});
  shop.call(*shop.paint[3], "redcolor");
  EXPECT_EQ(shop.money->Cash, 0);
  EXPECT_EQ(shop.material(3), colourOf(3, 6));
  EXPECT_EQ(shop.tw.store.getInt("vehicle3color", 0), 6);
  shop.call(*shop.paint[3], "redcolor");  // broke now
  EXPECT_EQ(shop.money->Cash, 0);

  shop.money->add(250);
  const int writes = shop.tw.store.writes();
  shop.call(*shop.paint[3], "redcolor");
  shop.call(*shop.paint[3], "redcolor");
  EXPECT_EQ(shop.money->Cash, 50);
  EXPECT_EQ(shop.tw.store.writes(), writes + 4);  // balance and colour, twice
  EXPECT_EQ(shop.tw.store.getInt("vehicle3color", 0), 6);
  EXPECT_EQ(shop.tw.errors(), 0u);
}

TEST(ColorChanger, APanelWithoutItsWalletFaultsAndChangesNothing) {
  PaintShop shop({{"Cash", 500}});
  shop.paint[2]->moneyclass = nullptr;
  shop.call(*shop.paint[2], "bluecolor");
  EXPECT_EQ(shop.money->Cash, 500);
  EXPECT_EQ(shop.material(2), baseOf(2));
  EXPECT_EQ(shop.tw.log.count("ColorChanger2 on 'ColorChanger2' failed in test: reference 'moneyclass' is empty"), 1u);
}

TEST(ColorChanger, ASceneGivingAPaintComponentNoMaterialIsRefused) {
  mdtest::TestWorld tw;
  tw.withGameTypes().make();
  mdtest::SceneDir dir;
  EXPECT_EQ(dir.openBriefly(*tw.world,
                            R"({"objects": [{"name": "Panel", "components": [{"type": "ColorChanger5", "red": [1, 0, 0]}]}]})"),
            ": object 'Panel', component 'ColorChanger5': field 'veh5mat' needs the vehicle's paint material");
}

}  // namespace
