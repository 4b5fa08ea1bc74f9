// OBJECT arguments and reference field values, on the fixture scene plus a component
// with reference fields made here.
#include "app/runner/object_args.h"

#include <gtest/gtest.h>

#include "app/runner/field_values.h"
#include "app/runner/script_error.h"
#include "platform/scene/scene_library.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

// Gives the tests one field of each sort that an argument can meet: an object reference, a
// component reference, a reference left empty, and a plain number that is no reference.
class Pointer : public md::Component {
 public:
  static void describe(md::TypeBuilder<Pointer>& t) {
    t.field("target", &Pointer::target);
    t.field("label", &Pointer::label);
    t.field("empty", &Pointer::empty);
    t.field("count", &Pointer::count);
  }
  md::ObjectRef target;
  md::ComponentRef<md::Text> label;
  md::ObjectRef empty;
  int32_t count = 0;
};

class ObjectArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type is registered under the name that arguments such as type:Pointer and
    // field:Pointer.target use.
    tw.registry.add<Pointer>("Pointer");
    md::World& w = tw.make();
    w.setSceneSource(&scenes);
    w.openScene(0);
    auto& p = w.createObject("Holder").add<Pointer>();
    p.target = w.find("Marker");
    // Two objects are named Label. The first is Panel/Label, the one the tests expect wherever
    // this pointer is used.
    label = w.objectsNamed("Label").front()->get<md::Text>();
    p.label = label;
  }
  std::string path(const std::string& arg) { return app::resolveObject(*tw.world, arg).path(); }
  // The reason an argument is refused, or "" when it is not.
  std::string refusal(const std::string& arg) {
    // Only ScriptError counts as a refusal. Another exception passes through and fails the test.
    try {
      app::resolveObject(*tw.world, arg);
      return "";
    } catch (const app::ScriptError& e) {
      return e.what();
    }
  }
  // Both lookups are dereferenced unchecked, so the name must be one that describe() registers.
  const md::FieldInfo& pointerField(const char* name) { return *tw.registry.find("Pointer")->field(name); }

  mdtest::TestWorld tw;
  md::SceneLibrary scenes{MD_TEST_DIR "/fixtures/runner/scenes"};
  md::Text* label = nullptr;
};

TEST_F(ObjectArgs, EachFormPicksOneObject) {
  const std::pair<const char*, const char*> cases[] = {
      {"Panel/Label", "Panel/Label"},    {"Other/Label", "Other/Label"},
      {"Hidden", "Hidden"},              {"tag:Ui", "Panel"},  // the hidden one comes first but is skipped
      {"tag:Spot", "Marker"},            {"type:AudioSource", "Ding"},
      {"type:Pointer", "Holder"},        {"field:Pointer.target", "Marker"},
      {"field:Pointer.label", "Panel/Label"},
  };
  for (const auto& [arg, want] : cases) EXPECT_EQ(path(arg), want) << arg;
}

// A bare name or a type that fits several objects is refused rather than settled by taking the
// first. Each reason is matched as part of the message.
TEST_F(ObjectArgs, UnknownAndAmbiguousArgumentsAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"Label", "ambiguous"},
      {"Nobody", "no object named 'Nobody'"},
      {"Panel/Nobody", "no object named 'Panel/Nobody'"},
      {"Panel//Label", "not an object name"},
      {"tag:Nope", "no shown object has tag 'Nope'"},
      {"type:Button", "ambiguous"},
      {"type:Bogus", "unknown component type 'Bogus'"},
      {"type:Text", "ambiguous"},
      {"field:Pointer.empty", "refers to nothing"},
      {"field:Pointer.count", "not a reference"},
      {"field:Pointer.nope", "Pointer has no field 'nope'"},
      {"field:Pointer", "field:Type.Field"},
      {"field:Text.text", "not a reference"},
  };
  for (const auto& [arg, reason] : cases) EXPECT_NE(refusal(arg).find(reason), std::string::npos) << arg << ": " << refusal(arg);
}

TEST_F(ObjectArgs, RemovedObjectsAreNoLongerFound) {
  // No frame runs after the removal, so the object must drop out of the search at once. Its child
  // Other/Label goes with it, and the name Label, ambiguous before, now fits one object.
  tw.world->remove(*tw.world->objectsNamed("Other").front());
  EXPECT_EQ(path("Label"), "Panel/Label");  // the other Label is on its way out
}

TEST_F(ObjectArgs, ReferenceValuesNameObjectsOrNone) {
  const md::FieldInfo& labelField = pointerField("label");
  const md::FieldInfo& targetField = pointerField("target");
  // The text names an object, and the field's type then picks the component on it. That is why
  // Marker, which exists but has no Text, is refused below.
  EXPECT_EQ(std::get<md::Component*>(app::parseFieldValue(*tw.world, labelField, "Panel/Label")), label);
  EXPECT_EQ(std::get<md::Component*>(app::parseFieldValue(*tw.world, labelField, "none")), nullptr);
  EXPECT_THROW(app::parseFieldValue(*tw.world, labelField, "Marker"), app::ScriptError);  // carries no Text
  EXPECT_EQ(std::get<md::SceneObject*>(app::parseFieldValue(*tw.world, targetField, "tag:Spot"))->name(), "Marker");

  // The expected text is resolved like any argument and the objects are compared, so a name and a
  // tag that lead to the same object are both equal to it.
  const md::FieldValue marker = tw.world->find("Marker");
  EXPECT_TRUE(app::fieldEquals(*tw.world, targetField, marker, "Marker"));
  EXPECT_TRUE(app::fieldEquals(*tw.world, targetField, marker, "tag:Spot"));
  EXPECT_FALSE(app::fieldEquals(*tw.world, targetField, marker, "Marker2"));
  EXPECT_FALSE(app::fieldEquals(*tw.world, targetField, marker, "none"));
  // The cast says which kind of reference is empty. A bare nullptr would fit an object pointer as
  // well as a component pointer.
  EXPECT_TRUE(app::fieldEquals(*tw.world, targetField, static_cast<md::SceneObject*>(nullptr), "none"));
  EXPECT_TRUE(app::fieldEquals(*tw.world, labelField, static_cast<md::Component*>(label), "Panel/Label"));
  EXPECT_EQ(app::formatFieldValue(static_cast<md::Component*>(label)), "Panel/Label");
  EXPECT_EQ(app::formatFieldValue(static_cast<md::SceneObject*>(nullptr)), "none");
}

TEST_F(ObjectArgs, NumbersCompareByValue) {
  const md::FieldInfo& count = pointerField("count");
  EXPECT_TRUE(app::fieldEquals(*tw.world, count, int32_t{5}, "5"));
  // The text is read as a number, so 5.0 equals the integer 5. Integers get no tolerance: 5.00001
  // is already different.
  EXPECT_TRUE(app::fieldEquals(*tw.world, count, int32_t{5}, "5.0"));
  EXPECT_FALSE(app::fieldEquals(*tw.world, count, int32_t{5}, "5.00001"));
  const md::FieldInfo& length = *tw.registry.find("AudioSource")->field("length");
  // Floats are compared with a small tolerance. A difference of 0.00005 passes and one of 0.0002
  // does not.
  EXPECT_TRUE(app::fieldEquals(*tw.world, length, 0.50005f, "0.5"));
  EXPECT_FALSE(app::fieldEquals(*tw.world, length, 0.5002f, "0.5"));
  // Text that is not a number raises an error instead of counting as unequal, so a typing mistake
  // in a script cannot pass for a failed expectation.
  EXPECT_THROW(app::fieldEquals(*tw.world, length, 0.5f, "half"), app::ScriptError);
}

}  // namespace
