// Numbered families: members indexed by the game's own number, fields and operations
// declared once for a run of numbers, one class registered under several names, and
// references to a component named by its registered type.
#include "platform/core/family.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/fault.h"
#include "platform/core/registry.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

// A family member: its fields and operations are named after the number it is registered with.
class Lamp : public md::Component {
 public:
  static void describe(md::TypeBuilder<Lamp>& t) {
    const int n = t.variant();
    t.field(md::numbered("lamp", n, "power"), &Lamp::power).doc("watts");
    t.fields("Bulb", &Lamp::bulb).doc("a bulb");
    t.op("Reset", [](Lamp& l) { l.switched.clear(); });
    t.ops("Switch", 2, 4, "on", [](Lamp& l, int k) { l.switched.push_back(k); }).doc("switches that bulb on");
  }
  int32_t power = 0;
  md::Numbered<md::ObjectRef, 2, 4> bulb;
  std::vector<int> switched;
};

// Holds references to family members by registered name, without knowing their class.
class Board : public md::Component {
 public:
  static void describe(md::TypeBuilder<Board>& t) {
    for (int n = 1; n <= 2; ++n)
      t.reference(md::numbered("lamp", n), md::numbered("Lamp", n),
                  [n](Board& b) -> md::ComponentRef<md::Component>& { return b.lamp[n]; });
  }
  md::Numbered<md::ComponentRef<md::Component>, 1, 2> lamp;
};

std::vector<std::string> namesOf(const std::vector<md::FieldInfo>& fields) {
  std::vector<std::string> out;
  for (const md::FieldInfo& f : fields) out.push_back(f.name);
  return out;
}

TEST(Numbered, IsIndexedByTheGamesOwnNumberAndRefusesOthers) {
  md::Numbered<int, 2, 8> flags;
  flags[2] = 20;
  flags[8] = 80;
  EXPECT_EQ(flags[2], 20);
  EXPECT_EQ(flags[8], 80);
  EXPECT_EQ(flags[5], 0);  // members start value-initialised
  EXPECT_TRUE((md::Numbered<int, 2, 8>::contains(2)));
  EXPECT_FALSE((md::Numbered<int, 2, 8>::contains(1)));
  EXPECT_FALSE((md::Numbered<int, 2, 8>::contains(9)));
  try {
    (void)flags[1];
    FAIL() << "expected a fault";
  } catch (const md::Fault& e) {
    EXPECT_STREQ(e.what(), "number 1 is outside 2 to 8");
  }
  EXPECT_THROW((void)flags[9], md::Fault);
  EXPECT_EQ(md::numbered("Next", 3, "void"), "Next3void");
  EXPECT_EQ(md::numbered("veh", 10, "grey"), "veh10grey");
  EXPECT_EQ(md::numbered("Back", 7), "Back7");
}

TEST(Family, OneClassRegisteredUnderSeveralNamesKnowsItsNumberAndNamesItsMembersByIt) {
  md::TypeRegistry registry;
  registry.addFamily<Lamp>("Lamp", 1, 3);
  ASSERT_EQ(registry.all().size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const md::TypeInfo* type = registry.find(md::numbered("Lamp", n));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->variant(), n);
    EXPECT_EQ(type->cppType(), std::type_index(typeid(Lamp)));
    EXPECT_EQ(namesOf(type->fields()),
              (std::vector<std::string>{md::numbered("lamp", n, "power"), "Bulb2", "Bulb3", "Bulb4"}));
    // Only its own number's field: lamp1power belongs to Lamp1 alone.
    for (int other = 1; other <= 3; ++other)
      EXPECT_EQ(type->field(md::numbered("lamp", other, "power")) != nullptr, other == n);
    // One doc documents the whole run declared with it, and nothing before it.
    for (const md::FieldInfo& f : type->fields()) EXPECT_EQ(f.doc, f.name.starts_with("Bulb") ? "a bulb" : "watts");
    for (const md::Operation& o : type->operations())
      EXPECT_EQ(o.doc, o.name == "Reset" ? "" : "switches that bulb on") << o.name;
    std::unique_ptr<md::Component> c = type->create();
    EXPECT_EQ(&c->type(), type);
    EXPECT_EQ(c->typeName(), md::numbered("Lamp", n));
  }
  EXPECT_EQ(registry.find("Lamp0"), nullptr);
  EXPECT_EQ(registry.find("Lamp4"), nullptr);
  // The C++ class leads to its first registration.
  EXPECT_EQ(registry.find(std::type_index(typeid(Lamp))), registry.find("Lamp1"));
  EXPECT_THROW(registry.addFamily<Lamp>("Lamp", 3, 4), std::logic_error);
}

TEST(Family, NumberedFieldsAndOperationsReachTheMemberOfTheirNumber) {
  mdtest::TestWorld tw;
  tw.registry.addFamily<Lamp>("Lamp", 1, 1);
  md::World& w = tw.make();
  md::SceneObject& o = w.createObject("Lamp");
  md::SceneObject& b3 = w.createObject("B3");
  auto* lamp = static_cast<Lamp*>(&o.add(*tw.registry.find("Lamp1")));

  lamp->type().field("Bulb3")->set(*lamp, &b3);
  EXPECT_EQ(lamp->bulb[3].get(), &b3);
  EXPECT_EQ(lamp->bulb[2].get(), nullptr);
  EXPECT_EQ(std::get<md::SceneObject*>(lamp->type().field("Bulb3")->get(*lamp)), &b3);
  // The field's label names it when used empty.
  try {
    (void)*lamp->bulb[4];
    FAIL() << "expected a fault";
  } catch (const md::Fault& e) {
    EXPECT_STREQ(e.what(), "reference 'Bulb4' is empty");
  }

  for (const char* op : {"Switch4on", "Switch2on", "Switch3on"}) md::callOperation(*lamp, op);
  EXPECT_EQ(lamp->switched, (std::vector<int>{4, 2, 3}));
  EXPECT_EQ(lamp->type().operation("Switch1on"), nullptr);
  EXPECT_EQ(lamp->type().operation("Switch5on"), nullptr);
  try {
    md::callOperation(*lamp, "Switch5on");
    FAIL() << "expected a fault";
  } catch (const md::Fault& e) {
    EXPECT_STREQ(e.what(), "Lamp1 on 'Lamp' has no operation 'Switch5on'");
  }
}

class FamilySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.registry.addFamily<Lamp>("Lamp", 1, 2);
    tw.registry.add<Board>("Board");
    tw.make();
  }
  // Opens a one-scene build list; the error text, or "(loaded)".
  std::string open(const std::string& scene) {
    return dir.open(*tw.world, scene);
  }

  mdtest::TestWorld tw;
  mdtest::SceneDir dir;
};

TEST_F(FamilySceneTest, AReferenceByTypeNameTakesOnlyThatMemberOfTheFamily) {
  ASSERT_EQ(open(R"({"objects": [
      {"name": "Board", "components": [{"type": "Board", "lamp1": "First", "lamp2": "Second"}]},
      {"name": "First", "components": [{"type": "Lamp1", "lamp1power": 5}]},
      {"name": "Second", "components": [{"type": "Lamp1"}, {"type": "Lamp2", "lamp2power": 7}]}]})"),
            "(loaded)");
  auto* board = tw.world->find("Board")->get<Board>();
  ASSERT_TRUE(board->lamp[1]);
  ASSERT_TRUE(board->lamp[2]);
  EXPECT_EQ(board->lamp[1]->typeName(), "Lamp1");
  // Past the object's Lamp1 to the Lamp2 the field names, though both are the same class.
  EXPECT_EQ(board->lamp[2]->typeName(), "Lamp2");
  EXPECT_EQ(static_cast<Lamp&>(*board->lamp[2]).power, 7);

  // The same class under another number does not do.
  const std::string got = open(R"({"objects": [
      {"name": "Board", "components": [{"type": "Board", "lamp2": "First"}]},
      {"name": "First", "components": [{"type": "Lamp1"}]}]})");
  EXPECT_EQ(got, (dir.path() / "s.json").string() +
                     ": object 'Board', component 'Board', field 'lamp2': object 'First' carries no Lamp2");
}

}  // namespace
