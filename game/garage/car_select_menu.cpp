#include "game/garage/car_select_menu.h"

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fault.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"

namespace game {

namespace {

struct Step {
  int vehicle;  // the vehicle the step shows
  std::vector<const char*> shown;
  std::vector<const char*> hidden;
};

// The forward steps, row by row as the showroom was designed: show vehicle K, the forward
// control to K+1 and the backward control to K-1; hide vehicle K-1 with its panel, Select
// and Locked overlay, and the forward control just used. Earlier backward controls stay.
const std::vector<Step>& forwardSteps() {
  static const std::vector<Step> rows{
      {2, {"Vehicle2", "Next3", "Back1"}, {"Vehicle1", "ColorChanger1", "Next2", "Select1"}},
      {3, {"Vehicle3", "Next4", "Back2"}, {"Vehicle2", "ColorChanger2", "Next3", "Locked2", "Select2"}},
      {4, {"Vehicle4", "Next5", "Back3"}, {"Vehicle3", "ColorChanger3", "Next4", "Locked3", "Select3"}},
      {5, {"Vehicle5", "Next6", "Back4"}, {"Vehicle4", "ColorChanger4", "Next5", "Locked4", "Select4"}},
      {6, {"Vehicle6", "Next7", "Back5"}, {"Vehicle5", "ColorChanger5", "Next6", "Locked5", "Select5"}},
      {7, {"Vehicle7", "Next8", "Back6"}, {"Vehicle6", "ColorChanger6", "Next7", "Locked6", "Select6"}},
      {8, {"Vehicle8", "Back7"}, {"Vehicle7", "ColorChanger7", "Next8", "Locked7", "Select7"}},
  };
  return rows;
}

// The backward steps, row by row as the showroom was designed. Besides the vehicle just
// left they hide controls of vehicles further off; the rows stay exactly as they are.
const std::vector<Step>& backwardSteps() {
  static const std::vector<Step> rows{
      {1,
       {"Vehicle1", "Next2", "Select1", "ColorChanger1"},
       {"Vehicle2", "ColorChanger2", "Select2", "Locked2", "Back1", "Next3", "Next4", "Next5", "Next6", "Next7",
        "Next8"}},
      {2,
       {"Vehicle2", "Next3", "Back1"},
       {"Vehicle3", "ColorChanger3", "Select3", "Locked3", "Back2", "Back3", "Back4", "Next4", "Next5", "Next6",
        "Next7", "Next8", "Select1", "Select4", "Locked4", "Select5", "Locked5"}},
      {3,
       {"Vehicle3", "Next4", "Back2"},
       {"Vehicle4", "ColorChanger4", "Select4", "Locked4", "Back1", "Back3", "Back4", "Next5", "Next6", "Next7",
        "Next8", "Select1", "Select2", "Locked2"}},
      {4,
       {"Vehicle4", "Next5", "Back3"},
       {"Vehicle5", "ColorChanger5", "Select5", "Locked5", "Back1", "Back2", "Back4", "Next6", "Next7", "Next8",
        "Select1", "Select2", "Locked2", "Locked3", "Locked6", "Locked7", "Locked8"}},
      {5,
       {"Vehicle5", "Next6", "Back4"},
       {"Vehicle6", "ColorChanger6", "Select6", "Locked6", "Back1", "Back2", "Back3", "Back5", "Next7", "Select1",
        "Select2", "Locked2", "Locked3", "Locked7", "Locked8"}},
      {6,
       {"Vehicle6", "Next7", "Back5"},
       {"Vehicle7", "ColorChanger7", "Select7", "Locked7", "Back1", "Back2", "Back3", "Back4", "Back6", "Next8",
        "Select1", "Select2", "Locked2", "Locked3", "Locked5", "Locked8"}},
      {7,
       {"Vehicle7", "Next8", "Back6"},
       {"Vehicle8", "ColorChanger8", "Select8", "Locked8", "Back1", "Back2", "Back3", "Back4", "Back5", "Back7",
        "Select1", "Select2", "Locked2", "Locked3", "Locked5", "Locked6"}},
  };
  return rows;
}

const Step& stepTo(const std::vector<Step>& rows, int vehicle) {
  for (const Step& s : rows)
    if (s.vehicle == vehicle) return s;
  throw md::Fault("no step leads to vehicle " + std::to_string(vehicle));
}

// A row naming anything but an object of the data model, or one object twice, is refused
// when the type is registered, so it cannot wait for a player to find it.
void checkRows(const md::TypeInfo& declared, const std::vector<Step>& rows) {
  for (const Step& s : rows) {
    std::set<std::string_view> named;
    for (const auto* list : {&s.shown, &s.hidden})
      for (const char* name : *list) {
        const md::FieldInfo* f = declared.field(name);
        if (!f || f->kind != md::FieldKind::Object)
          throw std::logic_error(std::string("showroom step names no object field: ") + name);
        if (!named.insert(name).second) throw std::logic_error(std::string("showroom step names twice: ") + name);
      }
  }
}

std::string flagKey(int k) { return md::numbered("locked", k); }

}  // namespace

void CarSelectMenu::describe(md::TypeBuilder<CarSelectMenu>& t) {
  t.about("The showroom: steps through the eight display vehicles and marks vehicles 2 to 8 bought.");
  t.fields("Vehicle", &CarSelectMenu::Vehicle).doc("the display vehicle of that number");
  t.fields("Next", &CarSelectMenu::Next).doc("the forward control to the vehicle of that number");
  t.fields("Back", &CarSelectMenu::Back).doc("the backward control to the vehicle of that number");
  t.fields("Select", &CarSelectMenu::Select).doc("the vehicle's Select control");
  t.fields("Locked", &CarSelectMenu::Locked).doc("the vehicle's Locked overlay, carrying its buy control");
  t.fields("ColorChanger", &CarSelectMenu::ColorChanger).doc("the vehicle's paint panel");
  t.fields("locked", &CarSelectMenu::locked)
      .doc("ownership, any value but 0 = bought; replaced by the stored \"lockedN\" when created");
  t.ops("Next", 2, 8, "void", [](CarSelectMenu& m, int k) { m.next(k); }).doc("the forward step to that vehicle");
  t.ops("Back", 1, 7, "void", [](CarSelectMenu& m, int k) { m.back(k); }).doc("the backward step to that vehicle");
  t.ops("confirmbuyvehicle", 2, 8, "", [](CarSelectMenu& m, int k) { m.confirmBuy(k); })
      .doc("marks that vehicle bought (called by the wallet's BuyVehicleN)");
  checkRows(t.declared(), forwardSteps());
  checkRows(t.declared(), backwardSteps());
}

void CarSelectMenu::onCreate() {
  md::PreferenceStore& store = world().store();
  for (int k = 2; k <= 8; ++k) locked[k] = store.getInt(flagKey(k), 0);
}

void CarSelectMenu::next(int k) {
  const Step& row = stepTo(forwardSteps(), k);
  ownershipView(k);
  for (const char* name : row.shown) setShown(name, true);
  for (const char* name : row.hidden) setShown(name, false);
}

void CarSelectMenu::back(int k) {
  const Step& row = stepTo(backwardSteps(), k);
  // Vehicle 1 has no flag: its row shows the Select control and paint panel itself.
  if (k != 1) ownershipView(k);
  for (const char* name : row.shown) setShown(name, true);
  for (const char* name : row.hidden) setShown(name, false);
}

void CarSelectMenu::confirmBuy(int k) {
  locked[k] = 1;
  world().store().setInt(flagKey(k), 1);
  Locked[k]->setActive(false);
  Select[k]->setActive(true);
  ColorChanger[k]->setActive(true);
}

void CarSelectMenu::ownershipView(int k) {
  if (locked[k] != 0) {
    Select[k]->setActive(true);
    Locked[k]->setActive(false);
    ColorChanger[k]->setActive(true);
  } else {
    Select[k]->setActive(false);
    Locked[k]->setActive(true);  // the paint panel stays as it is
  }
}

void CarSelectMenu::setShown(const char* name, bool shown) {
  md::SceneObject* o = std::get<md::SceneObject*>(type().field(name)->get(*this));
  if (!o) throw md::Fault(std::string("reference '") + name + "' is empty");
  o->setActive(shown);
}

}  // namespace game
