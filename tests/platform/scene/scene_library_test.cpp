// Scene files: building, references inside templates, and refusal of every kind of fault
// with the file, object, component and field named.
#include "platform/scene/scene_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/fault.h"
#include "platform/core/input_file.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

// Where Probe::onCreate writes its log, or null when nobody is listening. A test points it at a
// vector of its own and sets it back to null once it has what it needs, because the vector is a
// local and later tests create Probes as well.
std::vector<std::string>* gSeen = nullptr;

// A component with one field of every kind a scene file can set.
class Probe : public md::Component {
 public:
  // The names given here are the keys a scene file uses, and the member type behind each decides
  // what value the key accepts: a number, the name of an object, of a template or of a material.
  static void describe(md::TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count);
    t.field("speed", &Probe::speed);
    t.field("target", &Probe::target);
    t.field("label", &Probe::label);
    t.field("tmpl", &Probe::tmpl);
    t.field("paint", &Probe::paint);
    // An empty string accepts the component and any other text refuses it. The text is put after
    // the file, object and component, so a count of -1 on object A ends as "object 'A', component
    // 'Probe': field 'count' must not be negative". The rule has to name the field itself, since
    // it judges the component as a whole.
    t.validate([](const Probe& p) { return p.count < 0 ? std::string("field 'count' must not be negative") : ""; });
  }
  // Logs the object's name with "+" when an object named "Last" can already be found and "-" when
  // it cannot. "First+" therefore proves that an object written further down the file existed
  // before the first component was told of its creation.
  void onCreate() override {
    // Every object of the scene is findable while the first component is created.
    if (gSeen) gSeen->push_back(object().name() + (world().find("Last") ? "+" : "-"));
  }
  // Exactly 32 bits wide, which the range cases rely on: 4294967297 is 2^32 + 1 and would turn
  // into 1 if it were merely cut to fit, so the loader has to refuse it.
  int32_t count = 0;
  float speed = 0;
  // Written as an object's name in the file. Inside a template copy the name is looked up in that
  // copy first and in the scene afterwards.
  md::ObjectRef target;
  // Also written as an object's name, but it leads to the Text on that object, so naming an object
  // that carries no Text is refused even though the object exists.
  md::ComponentRef<md::Text> label;
  md::TemplateRef tmpl;
  // Stays null when the scene names no material; a name the scene does not define is refused at
  // load.
  md::Material* paint = nullptr;
};

// Gives each test a fresh world that knows the Probe type and a scene folder of its own. Tests
// that expect a scene to build go through library() and then open scene 0; tests that expect a
// refusal, or only care whether it loads, go through loadError() and compare the text.
class SceneLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scenes in these tests name the type "Probe", and a type name the registry lacks is refused
    // as an unknown component type, so it is registered before any scene is read.
    tw.registry.add<Probe>("Probe");
    tw.make();
  }
  // Writes a one-scene build list around `scene` (plus extra files) and attaches it.
  md::SceneLibrary& library(const std::string& scene) {
    // The fixed name s.json is what the refusal tests build their expected file path from. It is
    // also the sole entry of the build list, hence openScene(0) after this call.
    dir.write("s.json", scene);
    return dir.attach(*tw.world, {"s.json"});
  }
  // Returns the text of the refusal, or the SceneDir::kLoaded marker if the scene opened. On
  // success the scene stays open in the world, so a test can go on to look at its objects.
  std::string loadError(const std::string& scene) { return dir.open(*tw.world, scene); }

  mdtest::TestWorld tw;
  mdtest::SceneDir dir;
};

// The scene is laid out so that order matters: First refers to Last, which comes after it, and to
// the Text on Hud, which is hidden. Both references must be in place although neither object comes
// earlier in the file.
TEST_F(SceneLibraryTest, BuildsObjectsComponentsAndReferencesBeforeAnythingRuns) {
  std::vector<std::string> seen;
  // Switched on before openScene, since onCreate runs during that call.
  gSeen = &seen;
  library(R"({
    "materials": [{"name": "Paint", "color": [1, 0, 0, 1]}],
    "objects": [
      {"name": "First", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "count": 3, "speed": 1.5, "target": "Last", "label": "Hud",
                       "paint": "Paint"}]},
      {"name": "Hud", "active": false, "components": [{"type": "Text", "text": "hi"}],
       "children": [{"name": "Inner"}]},
      {"name": "Last", "components": [{"type": "Probe", "enabled": false}]}
    ]})");
  tw.world->openScene(0);
  gSeen = nullptr;
  // Two Probes give two entries in file order. Last's Probe is disabled and is still told of its
  // creation; being disabled does not skip onCreate.
  EXPECT_EQ(seen, (std::vector<std::string>{"First+", "Last+"}));

  md::SceneObject* first = tw.world->find("First");
  ASSERT_NE(first, nullptr);
  auto* p = first->get<Probe>();
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_EQ(p->target.get(), tw.world->find("Last"));
  // Hud is inactive, yet the reference to its Text resolves: hiding an object keeps it from find()
  // but not from references in the scene file.
  ASSERT_TRUE(p->label);
  EXPECT_EQ(p->label->text, "hi");
  ASSERT_NE(p->paint, nullptr);
  EXPECT_EQ(p->paint->color, (md::Color{1, 0, 0, 1}));
  EXPECT_EQ(first->tag(), "Player");
  // The file gives angles in degrees. They are compared with a tolerance because the angle read
  // back is a computed float.
  EXPECT_NEAR(first->eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(tw.world->find("Hud"), nullptr);  // hidden objects are not found by name
  // objectsNamed() does reach objects under a hidden parent, which is why Inner is fetched this
  // way; find() would give null, as it does for Hud.
  EXPECT_EQ(tw.world->objectsNamed("Inner").front()->path(), "Hud/Inner");
  EXPECT_FALSE(tw.world->find("Last")->get<Probe>()->enabled());
}

// "Wheel" exists both in the template and in the scene, while "Hud" exists in the scene alone. One
// copy thus shows both steps of the lookup: the nearer Wheel wins, and Hud is found only by going
// on to the scene.
TEST_F(SceneLibraryTest, TemplateReferencesResolveInTheCopyFirstThenInTheScene) {
  // FastCar gives neither a tag nor a Probe, so whatever the copy shows of these came through
  // "extends" from Car. Its own "components" entry adds a Text beside the inherited Probe and does
  // not replace the list.
  dir.write("shared.json", R"({"templates": [
      {"name": "Car", "tag": "Player", "components": [{"type": "Probe", "target": "Wheel", "label": "Hud"}],
       "children": [{"name": "Wheel"}]},
      {"name": "FastCar", "extends": "Car", "components": [{"type": "Text", "text": "fast"}]}]})");
  library(R"({"include": ["shared.json"],
    "objects": [{"name": "Wheel"}, {"name": "Hud", "components": [{"type": "Text"}]},
                {"name": "Spawner", "components": [{"type": "Probe", "tmpl": "FastCar"}]}]})");
  tw.world->openScene(0);
  const md::TemplateRef& t = tw.world->find("Spawner")->get<Probe>()->tmpl;
  ASSERT_TRUE(t);
  // Copies at run time, after the scene has been opened, so the names are resolved against the
  // scene as it stands now.
  md::SceneObject& copy = tw.world->instantiate(*t, {5, 0, 0}, md::euler(0, 45, 0));
  EXPECT_EQ(copy.name(), "FastCar");
  EXPECT_EQ(copy.tag(), "Player");
  auto* probe = copy.get<Probe>();
  EXPECT_EQ(probe->target.get(), copy.child("Wheel"));            // within the copy
  EXPECT_EQ(&probe->label->object(), tw.world->find("Hud"));      // then the scene
  ASSERT_NE(copy.get<md::Text>(), nullptr);                        // the derived template's own part
  // The template has no position of its own; the 5 comes from the instantiate call.
  EXPECT_NEAR(copy.position().x, 5, 1e-5);
}

// Two instances of one template stand side by side, one untouched and one changed in nearly
// everything, so a change that leaked into the template or into the other copy would show in the
// plain one.
TEST_F(SceneLibraryTest, InstancesCopyATemplateAndChangeOnlyWhatTheyName) {
  dir.write("parts.json", R"({"templates": [
      {"name": "Panel", "tag": "Ui", "active": false, "position": [1, 0, 0],
       "components": [{"type": "Probe", "count": 1, "speed": 2, "target": "Inner", "label": "Inner"}],
       "children": [{"name": "Inner", "components": [{"type": "Text", "text": "a"}]}, {"name": "Other"}]}]})");
  // In an instance, "components" and "children" pick out parts the template already has and change
  // them. Inner is matched by name and its Text by type; Other is not mentioned and has to
  // survive.
  library(R"({"include": ["parts.json"], "objects": [
      {"instance": "Panel"},
      {"instance": "Panel", "name": "Panel2", "tag": "Hud", "active": true, "position": [0, 5, 0], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "count": 5, "enabled": false}],
       "children": [{"name": "Inner", "position": [0, 0, 2], "components": [{"type": "Text", "text": "b"}]}]}]})");
  tw.world->openScene(0);

  // The plain copy inherits "active": false, so find() would not return it. objectsNamed() does,
  // and the changed copy is not in its way because it has been renamed Panel2.
  md::SceneObject* plain = tw.world->objectsNamed("Panel").at(0);
  EXPECT_EQ(plain->tag(), "Ui");
  EXPECT_FALSE(plain->activeSelf());
  // The position comes from the template here; in Panel2 below it is replaced as a whole by [0, 5,
  // 0].
  EXPECT_NEAR(plain->position().x, 1, 1e-5);
  auto* p = plain->get<Probe>();
  EXPECT_EQ(p->count, 1);
  EXPECT_TRUE(p->enabled());
  EXPECT_EQ(p->label->text, "a");

  md::SceneObject* changed = tw.world->find("Panel2");
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->tag(), "Hud");
  EXPECT_NEAR(changed->position().y, 5, 1e-5);
  EXPECT_NEAR(changed->eulerAngles().y, 90, 1e-3);
  auto* q = changed->get<Probe>();
  EXPECT_EQ(q->count, 5);
  EXPECT_FLOAT_EQ(q->speed, 2);  // not overridden: the template's
  EXPECT_FALSE(q->enabled());
  // Each copy's names resolve within the copy first, though the scene holds two "Inner".
  EXPECT_EQ(q->target.get(), changed->child("Inner"));
  // The overridden Text of this copy reads "b" while the plain copy's still reads "a", so the two
  // do not share a component.
  EXPECT_EQ(q->label->text, "b");
  EXPECT_EQ(p->target.get(), plain->child("Inner"));
  EXPECT_NEAR(changed->child("Inner")->localPosition().z, 2, 1e-5);
  EXPECT_NE(changed->child("Other"), nullptr);
}

// Covers a template used at two levels: Wheel sits inside Car, and Car is then placed in the
// scene, extended by two more templates and copied at run time. wheels.json is reached along two
// paths, and a second reading must not count as a second Wheel.
TEST_F(SceneLibraryTest, TemplatesHoldInstancesAndASharedFileIsReadOnce) {
  // Both the scene and vehicles.json include wheels.json.
  dir.write("wheels.json", R"({"templates": [
      {"name": "Wheel", "components": [{"type": "Probe", "target": "Hud", "label": "Hud"}]}]})");
  // The two wheels come from one template and differ only by name and position, which lets the
  // scene pick out BackWheel alone. PoliceCar gives a tag and Van gives none, for the check of tag
  // inheritance at the end.
  dir.write("vehicles.json", R"({"include": ["wheels.json"], "templates": [
      {"name": "Car", "tag": "Player", "children": [{"instance": "Wheel", "name": "FrontWheel", "position": [0, 0, 1]},
                                                   {"instance": "Wheel", "name": "BackWheel", "position": [0, 0, -1]}]},
      {"name": "PoliceCar", "extends": "Car", "tag": "Police"},
      {"name": "Van", "extends": "Car"}]})");
  // An empty "components" list in an instance is allowed and changes nothing. The override below
  // it reaches through Car into the Wheel instance called BackWheel.
  library(R"({"include": ["wheels.json", "vehicles.json"],
    "objects": [{"name": "Hud", "components": [{"type": "Text"}]},
                {"instance": "Car", "components": [], "children": [{"name": "BackWheel", "components": [{"type": "Probe", "count": 2}]}]},
                {"name": "Spawner", "components": [{"type": "Probe", "tmpl": "PoliceCar"}]},
                {"name": "VanSpawner", "components": [{"type": "Probe", "tmpl": "Van"}]}]})");
  tw.world->openScene(0);
  md::SceneObject* car = tw.world->find("Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag(), "Player");
  // The front wheel keeps the default 0 while the back one has 2, so an override inside a nested
  // instance touches just the child it names.
  EXPECT_EQ(car->child("FrontWheel")->get<Probe>()->count, 0);
  EXPECT_EQ(car->child("BackWheel")->get<Probe>()->count, 2);
  // Neither Wheel nor Car contains a Hud, so the name goes past both levels of template and is met
  // in the scene.
  EXPECT_EQ(car->child("FrontWheel")->get<Probe>()->target.get(), tw.world->find("Hud"));

  // A run-time copy carries the instances of its template; a derived template keeps the
  // base's tag unless it gives its own.
  md::SceneObject& police = tw.world->instantiate(*tw.world->find("Spawner")->get<Probe>()->tmpl, {}, md::Quat{});
  EXPECT_EQ(police.tag(), "Police");
  ASSERT_NE(police.child("BackWheel"), nullptr);
  // The pose that Car gave its nested instance comes along through "extends" and the run-time
  // copy.
  EXPECT_NEAR(police.child("BackWheel")->localPosition().z, -1, 1e-5);
  EXPECT_EQ(&police.child("FrontWheel")->get<Probe>()->label->object(), tw.world->find("Hud"));
  md::SceneObject& van = tw.world->instantiate(*tw.world->find("VanSpawner")->get<Probe>()->tmpl, {}, md::Quat{});
  EXPECT_EQ(van.tag(), "Player");
}

// KitCar takes Car and Kit together. Keys beside "extends" add parts, as Own does, while
// "overrides" changes parts the bases gave, here the Probe of Car and the Arrow of Kit.
TEST_F(SceneLibraryTest, TemplatesMixInSeveralBasesAndChangeWhatTheyGive) {
  // Arrow refers to Wheel, a name Kit itself does not define. It can only be resolved once Kit has
  // been joined to a base that brings a Wheel.
  library(R"({"templates": [
      {"name": "Car", "tag": "Player", "position": [1, 0, 0], "components": [{"type": "Probe", "count": 1}],
       "children": [{"name": "Wheel"}]},
      {"name": "Kit", "tag": "Ignored", "components": [{"type": "Text", "text": "kit"}],
       "children": [{"name": "Arrow", "components": [{"type": "Probe", "target": "Wheel"}]}]},
      {"name": "KitCar", "extends": ["Car", "Kit"], "children": [{"name": "Own"}],
       "overrides": {"components": [{"type": "Probe", "count": 7}],
                     "children": [{"name": "Arrow", "position": [0, 2, 0]}]}}],
    "objects": [{"instance": "KitCar"}]})");
  tw.world->openScene(0);
  md::SceneObject* car = tw.world->find("KitCar");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag(), "Player");  // the first base's
  EXPECT_NEAR(car->position().x, 1, 1e-5);
  // The override changes the Probe inherited from Car from 1 to 7.
  EXPECT_EQ(car->get<Probe>()->count, 7);
  ASSERT_NE(car->get<md::Text>(), nullptr);
  EXPECT_EQ(car->get<md::Text>()->text, "kit");
  std::vector<std::string> children;
  for (md::SceneObject* c : car->children()) children.push_back(c->name());
  EXPECT_EQ(children, (std::vector<std::string>{"Wheel", "Arrow", "Own"}));  // first base, mix-in, own
  EXPECT_NEAR(car->child("Arrow")->localPosition().y, 2, 1e-5);
  // The mixed-in part's reference meets the first base's child within the copy.
  EXPECT_EQ(car->child("Arrow")->get<Probe>()->target.get(), car->child("Wheel"));
}

// Shows the difference between changing and adding in an instance: "addComponents" and
// "addChildren" put new parts in, and work on a child reached through "children" too. It also
// shows that a part can refer to its own root by the template's name, even after the instance has
// been renamed.
TEST_F(SceneLibraryTest, InstancesAddComponentsAndChildrenAndNameTheirOwnRootByTheTemplate) {
  // The plain object called Part is a decoy. With it in the scene, a lookup that went straight
  // there would succeed quietly with the wrong object.
  library(R"({"templates": [
      {"name": "Part", "partial": true, "children": [
        {"name": "Knob", "components": [{"type": "Probe", "target": "Part"}]}]}],
    "objects": [
      {"name": "Part"},
      {"instance": "Part", "name": "Left", "addComponents": [{"type": "Text", "text": "left"}],
       "addChildren": [{"name": "Extra", "components": [{"type": "Probe", "target": "Knob"}]}],
       "children": [{"name": "Knob", "addComponents": [{"type": "Text", "text": "knob"}]}]},
      {"instance": "Part", "name": "Right"}]})");
  tw.world->openScene(0);
  md::SceneObject* left = tw.world->find("Left");
  md::SceneObject* right = tw.world->find("Right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->get<md::Text>()->text, "left");
  // What was added to Left must not reach Right, which comes from the same template.
  EXPECT_EQ(right->get<md::Text>(), nullptr);
  EXPECT_EQ(left->child("Knob")->get<md::Text>()->text, "knob");
  // Extra is not part of the template, yet its reference is resolved within Left. Both copies hold
  // a Knob, so a search of the whole scene would find two.
  EXPECT_EQ(left->child("Extra")->get<Probe>()->target.get(), left->child("Knob"));
  // "Part" inside each copy is that copy's root, not the scene's object of that name.
  EXPECT_EQ(left->child("Knob")->get<Probe>()->target.get(), left);
  EXPECT_EQ(right->child("Knob")->get<Probe>()->target.get(), right);
}

// A splice puts a template's children where it stands and makes no object for the template's root:
// Skeleton does not appear in the list below, and First and Light have no parent.
TEST_F(SceneLibraryTest, ASpliceWritesATemplatesChildrenOutInPlace) {
  EXPECT_EQ(loadError(R"({"templates": [
      {"name": "Skeleton", "children": [{"name": "First"}, {"instance": "Lamp", "name": "Light"}]},
      {"name": "Lamp", "components": [{"type": "Probe", "target": "Lamp"}]}],
    "objects": [{"name": "Before"}, {"splice": "Skeleton"}, {"name": "After"}]})"),
            mdtest::SceneDir::kLoaded);
  // Only objects without a parent are gathered, in the world's own order, which must match the
  // file with the splice written out between Before and After.
  std::vector<std::string> top;
  for (md::SceneObject* o : tw.world->objects())
    if (!o->parent()) top.push_back(o->name());
  EXPECT_EQ(top, (std::vector<std::string>{"Before", "First", "Light", "After"}));
  md::SceneObject* light = tw.world->find("Light");
  EXPECT_EQ(light->get<Probe>()->target.get(), light);  // still an instance of its own
}

// A partial template may ask for things only its users supply. The three steps are a check that
// passes, a scene that completes the template and loads, and a field that tries to copy it as it
// is and is refused.
TEST_F(SceneLibraryTest, APartialTemplateIsNeitherCopiedByAFieldNorCheckedAlone) {
  // Knob's label points at the root by the name Panel, and the root has no Text until the instance
  // adds one.
  const std::string scene = R"({"templates": [
      {"name": "Panel", "partial": true, "children": [{"name": "Knob", "components": [{"type": "Probe", "label": "Panel"}]}]}],
    "objects": [{"instance": "Panel", "name": "Done", "addComponents": [{"type": "Text"}]}]})";
  // Alone its knob's label would find no Text: the check leaves it to its instances.
  EXPECT_NO_THROW(library(scene).check(tw.registry, 0));
  EXPECT_EQ(loadError(scene), mdtest::SceneDir::kLoaded);
  // The name Panel does resolve here; the refusal comes from the partial flag, and it names the
  // field that asked for the copy.
  EXPECT_EQ(loadError(R"({"templates": [{"name": "Panel", "partial": true}],
    "objects": [{"name": "A", "components": [{"type": "Probe", "tmpl": "Panel"}]}]})"),
            (dir.path() / "s.json").string() +
                ": object 'A', component 'Probe', field 'tmpl': template 'Panel' is partial: it is whole only in its "
                "instances and the templates that extend it");
}

// A numbered family of lamps, each with an operation, for buttons that call by the family's name.
class Lamp : public md::Component {
 public:
  // Makes "On" an operation that a button's action can call by name. It counts its calls, so a
  // test can tell one press from none or two.
  static void describe(md::TypeBuilder<Lamp>& t) { t.op("On", [](Lamp& l) { ++l.switchedOn; }); }
  int switchedOn = 0;
};

// The button names its operation by the family, "Lamp.On", and the target decides which member is
// meant: Hall carries Lamp2, so that one is switched on. With no member or several on the target
// there is no single answer and the scene is refused.
TEST(SceneFamilyCall, AButtonCallsTheFamilyMemberItsTargetCarries) {
  mdtest::TestWorld tw;
  // Registers one class under the numbered type names Lamp1 to Lamp3. Plain "Lamp" is the family's
  // name and not a component type.
  tw.registry.addFamily<Lamp>("Lamp", 1, 3);
  md::World& world = tw.make();
  mdtest::SceneDir dir;
  ASSERT_EQ(dir.open(world, R"({"objects": [
      {"name": "Hall", "components": [{"type": "Lamp2"}]},
      {"name": "Switch", "components": [{"type": "Button", "onPress": [{"call": "Hall", "op": "Lamp.On"}]}]}]})"),
            mdtest::SceneDir::kLoaded);
  // The action runs within press(): the count is read straight after it, with no frame in between.
  world.find("Switch")->get<md::Button>()->press();
  EXPECT_EQ(world.find("Hall")->get<Lamp>()->switchedOn, 1);
  // None of the family, or two members: which is meant cannot be told.
  for (const char* hall : {R"([{"type": "Text"}])", R"([{"type": "Lamp1"}, {"type": "Lamp3"}])"}) {
    // The scene is glued together from two raw strings so that only Hall's component list differs.
    // The text that comes back starts after the file path, unlike that of loadError().
    const std::string got = dir.openBriefly(world, std::string(R"({"objects": [{"name": "Hall", "components": )") + hall +
                                                       R"(}, {"name": "Switch", "components": [{"type": "Button",
        "onPress": [{"call": "Hall", "op": "Lamp.On"}]}]}]})");
    // Both cases share one message, which treats "Lamp" as an unknown type; streaming the list
    // shows which of the two failed.
    EXPECT_EQ(got, ": object 'Switch', component 'Button', field 'onPress': unknown component type 'Lamp' in operation "
                   "'Lamp.On'")
        << hall;
  }
}

// One faulty scene and the refusal it must bring.
struct BadScene {
  // Becomes the last part of the test's name, so it has to be made of letters, digits and
  // underscores and be unique within its suite.
  const char* name;
  const char* scene;
  // Starts right after the file path, because the temporary folder's path is known only at run
  // time. A parse fault goes on with ":" and a line number, the others with ": " and the place in
  // the scene.
  const char* message;
};

// Joins the scene fixture to GoogleTest's parameters, so each BadScene runs in a world and folder
// of its own. Two lists of cases further down feed the same test.
class SceneRefusalTest : public SceneLibraryTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneRefusalTest, NamesTheFileObjectComponentAndField) {
  const std::string got = loadError(GetParam().scene);
  const std::string file = (dir.path() / "s.json").string();
  // The whole message is compared, so a change to the wording in the loader has to be matched in
  // the tables below.
  EXPECT_EQ(got, file + GetParam().message);
  // A refused scene leaves nothing behind.
  EXPECT_TRUE(tw.world->objects().empty());
}

// Faults in objects, fields and templates. The numbers sit on either side of a limit: -1e39 fits a
// double but not a float, so the field is named, whereas 1e400 does not fit a double and is
// refused by the parser, with a line number only. Two nested positions of 60000 are each allowed
// but add up to 120000, past the 100000 m limit. A box is measured by half its size, so 3e38 is
// reported as 1.5e+38.
INSTANTIATE_TEST_SUITE_P(
    Faults, SceneRefusalTest,
    ::testing::Values(
        BadScene{"MalformedJson", "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}",
                 ":3: malformed JSON: syntax error while parsing object key - unexpected ','; expected string literal"},
        BadScene{"UnknownType", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Mony"}]}]}]})",
                 ": object 'A/B': unknown component type 'Mony'"},
        BadScene{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
                 ": object 'A', component 'Probe': unknown field 'cuont'"},
        BadScene{"WrongValueType", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
                 ": object 'A', component 'Probe', field 'count': expected a whole number, got \"three\""},
        BadScene{"DanglingReference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere"}]}]})",
                 ": object 'A', component 'Probe', field 'target': no object named 'Nowhere'"},
        BadScene{"DuplicateReferencedName",
                 R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "B"}]}, {"name": "B"}, {"name": "B"}]})",
                 ": object 'A', component 'Probe', field 'target': 2 objects are named 'B'; an object that is referred to needs a unique name"},
        BadScene{"MissingComponent", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "A"}]}]})",
                 ": object 'A', component 'Probe', field 'label': object 'A' carries no Text"},
        BadScene{"UnknownTemplate", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tmpl": "Ghost"}]}]})",
                 ": object 'A', component 'Probe', field 'tmpl': no template named 'Ghost'"},
        BadScene{"UnknownMaterial", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "paint": "Red"}]}]})",
                 ": object 'A', component 'Probe', field 'paint': no material named 'Red'"},
        BadScene{"FailedCheck", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": -1}]}]})",
                 ": object 'A', component 'Probe': field 'count' must not be negative"},
        BadScene{"BadButtonAction",
                 R"({"objects": [{"name": "A", "components": [{"type": "Button", "onPress": [{"call": "A", "op": "Probe.Fly"}]}]}]})",
                 ": object 'A', component 'Button', field 'onPress': Probe has no operation 'Fly'"},
        BadScene{"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", ": object 'A': unknown field 'colour'"},
        BadScene{"WholeNumberBeyond64Bits",
                 R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 18446744073709551615}]}]})",
                 ": object 'A', component 'Probe', field 'count': 18446744073709551615 is out of range for a whole number"},
        BadScene{"WholeNumberBeyond32Bits",
                 R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 4294967297}]}]})",
                 ": object 'A', component 'Probe', field 'count': 4294967297 is out of range for a whole number"},
        BadScene{"NumberBeyondAFloat", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": -1e39}]}]})",
                 ": object 'A', component 'Probe', field 'speed': -1e+39 is out of range for a number"},
        BadScene{"PositionBeyondAFloat", R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [0, 1e39, 0]}]}]})",
                 ": object 'A/B', field 'position': 1e+39 is out of range for a number"},
        BadScene{"PositionBeyondTheWorld", R"({"objects": [{"name": "A", "position": [3e38, 0, 0]}]})",
                 ": object 'A', field 'position': 3e+38, 0, 0 lies beyond the world's size (100000 m from the origin on each axis)"},
        BadScene{"PositionsSummedBeyondTheWorld",
                 R"({"objects": [{"name": "A", "position": [0, 0, 60000], "children": [{"name": "B", "position": [0, 0, 60000]}]}]})",
                 ": object 'A/B', field 'position': in the world at 0, 0, 120000 lies beyond the world's size (100000 m from the origin on each axis)"},
        BadScene{"ColliderCentreBeyondTheWorld",
                 R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "center": [0, -3e38, 0]}]}]})",
                 ": object 'A', component 'BoxCollider': field 'center': 0, -3e+38, 0 lies beyond the world's size (100000 m from the origin on each axis)"},
        BadScene{"BoxBeyondTheWorld",
                 R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "size": [1, 1, 3e38]}]}]})",
                 ": object 'A', component 'BoxCollider': field 'size': half of it, 0.5, 0.5, 1.5e+38 lies beyond the world's size (100000 m from the origin on each axis)"},
        BadScene{"UiPlacementBeyondAFloat",
                 R"({"objects": [{"name": "A", "components": [{"type": "UIRect", "anchor": [0, 1e39]}]}]})",
                 ": object 'A', component 'UIRect', field 'anchor': 1e+39 is out of range for a number"},
        BadScene{"UiPlacementOfThreeNumbers",
                 R"({"objects": [{"name": "A", "components": [{"type": "UIRect", "size": [1, 2, 3]}]}]})",
                 ": object 'A', component 'UIRect', field 'size': expected a vector [x, y], got [1,2,3]"},
        BadScene{"ColourBeyondAFloat", R"({"materials": [{"name": "M", "color": [1, 1, 1e39]}]})",
                 ": material 'M', field 'color': 1e+39 is out of range for a number"},
        BadScene{"NumberBeyondADouble", "{\"objects\": [{\"name\": \"A\",\n  \"position\": [0, 1e400, 0]}]}",
                 ":2: number out of range: 1e400"},
        BadScene{"OpenIndexBeyond32Bits",
                 R"({"objects": [{"name": "A", "components": [{"type": "Button", "onPress": [{"open": 4294967297}]}]}]})",
                 ": object 'A', component 'Button', field 'onPress': build index 4294967297 is out of range"},
        BadScene{"NegativeOpenIndex",
                 R"({"objects": [{"name": "A", "components": [{"type": "Button", "onPress": [{"open": -1}]}]}]})",
                 ": object 'A', component 'Button', field 'onPress': build index -1 is out of range"},
        BadScene{"MeshVertexBeyondAFloat",
                 R"({"objects": [{"name": "A", "components": [{"type": "MeshCollider", "vertices": [[0, 0, 1e39]]}]}]})",
                 ": object 'A', component 'MeshCollider', field 'vertices': vertex [0,0,1e+39] is out of range for a number"},
        BadScene{"IncludeOutsideTheFolder", R"({"include": ["../outside.json"]})",
                 ": include '../outside.json' must be a relative path inside the scenes folder"},
        BadScene{"IncludeAbsolutePath", R"({"include": ["/etc/passwd"]})",
                 ": include '/etc/passwd' must be a relative path inside the scenes folder"},
        BadScene{"IncludeDevice", R"({"include": ["/dev/zero"]})",
                 ": include '/dev/zero' must be a relative path inside the scenes folder"},
        BadScene{"ExtendsAnUnknownMixIn", R"({"templates": [{"name": "A"}, {"name": "B", "extends": ["A", "Ghost"]}]})",
                 ": template 'B', field 'extends': no template named \"Ghost\""},
        BadScene{"ExtendsABaseTwice", R"({"templates": [{"name": "A"}, {"name": "B", "extends": ["A", "A"]}]})",
                 ": template 'B', field 'extends': names template 'A' twice"},
        BadScene{"ExtendsNothing", R"({"templates": [{"name": "B", "extends": []}]})",
                 ": template 'B', field 'extends': expected a template name or a list of them, got []"},
        BadScene{"OverridesWithoutExtends", R"({"templates": [{"name": "B", "overrides": {}}]})",
                 ": template 'B': unknown field 'overrides'"},
        BadScene{"OverridesAMissingChild",
                 R"({"templates": [{"name": "A"}, {"name": "B", "extends": "A", "overrides": {"children": [{"name": "X"}]}}]})",
                 ": template 'B': no child named 'X' to override in template 'A'"},
        BadScene{"AddComponentsNotAList",
                 R"({"templates": [{"name": "A"}], "objects": [{"instance": "A", "addComponents": {"type": "Text"}}]})",
                 ": object 'A', field 'addComponents': expected a list"},
        BadScene{"AddedComponentOfUnknownType",
                 R"({"templates": [{"name": "A"}], "objects": [{"instance": "A", "addComponents": [{"type": "Txet"}]}]})",
                 ": object 'A': unknown component type 'Txet'"},
        BadScene{"SpliceOfAnUnknownTemplate", R"({"objects": [{"splice": "Ghost"}]})",
                 ": object 'splice Ghost', field 'splice': no template named \"Ghost\""},
        BadScene{"SpliceWithMoreKeys", R"({"templates": [{"name": "S"}], "objects": [{"splice": "S", "name": "X"}]})",
                 ": object 'splice S': unknown field 'name' (a splice has only \"splice\")"},
        BadScene{"SpliceDroppingARootComponent",
                 R"({"templates": [{"name": "S", "components": [{"type": "Text"}]}], "objects": [{"splice": "S"}]})",
                 ": object 'splice S', field 'splice': template 'S' gives its root a component, tag, shown flag or pose, "
                 "which a splice would drop"},
        BadScene{"PartialNotAFlag", R"({"templates": [{"name": "S", "partial": 1}]})",
                 ": template 'S', field 'partial': expected true or false, got 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Joins n copies of the text; zero or fewer give an empty string.
std::string repeat(const std::string& part, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

// The depth limit has to act during parsing: with tens of thousands of levels, code that first
// built the tree and then walked it by recursion could run out of stack.
TEST_F(SceneLibraryTest, DeepNestingIsRefusedWhileTheFileIsRead) {
  const std::string file = (dir.path() / "s.json").string();
  // Each level opens an object and a list, so 10000 of them make some 20000 nested brackets, all
  // of them properly closed. Depth is the only thing to refuse.
  const std::string deepChildren = "{\"objects\": [" + repeat("{\"name\": \"a\", \"children\": [", 10000) +
                                   repeat("]}", 10000) + "]}";
  // Here the depth sits inside the value of one field, where a whole number belongs. The depth
  // must be reported, and not the wrong type of value.
  const std::string deepValue = R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": )" +
                                std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
  // The same for a button's action list, a value with a structure of its own.
  const std::string deepAction = R"({"objects": [{"name": "A", "components": [{"type": "Button", "onPress": )" +
                                 repeat("[{\"open\": ", 50000) + "0" + repeat("}]", 50000) + "}]}]}";
  for (const std::string& scene : {deepChildren, deepValue, deepAction})
    EXPECT_EQ(loadError(scene), file + ":1: nested deeper than 64 levels");

  // A hierarchy as deep as the limit allows builds.
  const int levels = (md::kMaxJsonDepth - 2) / 2;
  // With a limit of 64, levels is (64 - 2) / 2 = 31. The outer object and list take 2, the 30
  // parents take 2 each and the leaf takes 1, which makes 63; one more parent would make 65.
  library("{\"objects\": [" + repeat("{\"name\": \"a\", \"children\": [", levels - 1) + "{\"name\": \"leaf\"}" +
          repeat("]}", levels - 1) + "]}");
  tw.world->openScene(0);
  // The world counts nested objects too, so 31 levels give 31 objects.
  EXPECT_EQ(tw.world->objects().size(), static_cast<std::size_t>(levels));
}

// Three includes whose names look harmless but whose files must not be read: a link leading out of
// the folder, a pipe, and a file over the size limit.
TEST_F(SceneLibraryTest, FilesOutsideTheFolderOrNotPlainFilesAreNotRead) {
  const std::string file = (dir.path() / "s.json").string();
  // A second temporary folder, so that the link's target is a real and readable file that simply
  // lies outside.
  mdtest::TempDir elsewhere;
  // The target holds a valid template and the link's own name is a plain relative one. The refusal
  // can come only from following the link and seeing where it ends.
  std::filesystem::create_symlink(elsewhere.write("outside.json", R"({"templates": [{"name": "T"}]})"),
                                  dir.path() / "link.json");
  EXPECT_EQ(loadError(R"({"include": ["link.json"]})"),
            file + ": include 'link.json' must be a relative path inside the scenes folder");

  // Opening a pipe to read normally waits for a writer, and none ever comes here, so a loader that
  // just opened it could hang the test. The assertion makes sure the pipe exists; otherwise the
  // next check would be about an absent file.
  ASSERT_EQ(mkfifo((dir.path() / "pipe.json").c_str(), 0600), 0);
  // The message names pipe.json and not s.json, since the fault lies in the included file itself.
  EXPECT_EQ(loadError(R"({"include": ["pipe.json"]})"),
            (dir.path() / "pipe.json").string() + ": cannot read scene file: not a regular file");

  // Valid JSON padded with spaces: the padding alone fills the limit and the 17 characters round
  // it go over, so size is the only ground for refusal.
  dir.write("big.json", "{\"templates\": [" + std::string(md::kMaxDataFileBytes, ' ') + "]}");
  EXPECT_EQ(loadError(R"({"include": ["big.json"]})"), (dir.path() / "big.json").string() +
                                                          ": cannot read scene file: larger than 4194304 bytes");
}

// Entries of the build list follow the same rule as includes. "sub/../../s.json" starts out inside
// the folder and then climbs above it, so looking at the start of the path is not enough.
TEST_F(SceneLibraryTest, TheSceneListNamesOnlyFilesInsideItsFolder) {
  const std::string list = (dir.path() / "build.json").string();
  for (const char* entry : {"../s.json", "/etc/passwd", "sub/../../s.json", ""}) {
    dir.write("build.json", std::string(R"({"scenes": [")") + entry + "\"]}");
    try {
      // The list is checked in the constructor, so a bad entry is refused before a scene is
      // opened.
      md::SceneLibrary l(dir.path().string());
      // Records the failure without leaving the test, so the remaining entries are still tried.
      ADD_FAILURE() << entry;
    } catch (const md::LoadError& e) {
      EXPECT_EQ(std::string(e.what()),
                list + ": scene '" + entry + "' must be a relative path inside the scenes folder");
    }
  }
  // A link inside the folder that leads out is refused when the scene is read.
  std::filesystem::create_symlink("/etc/passwd", dir.path() / "passwd.json");
  // The entry is a plain name inside the folder, so the constructor accepts it; where the link
  // leads matters only once the file is about to be read.
  dir.write("build.json", R"({"scenes": ["passwd.json"]})");
  // Built outside the try block on purpose: a refusal at this point would be too early and must
  // fail the test.
  md::SceneLibrary l(dir.path().string());
  try {
    l.check(tw.registry, 0);
    ADD_FAILURE() << "a link out of the folder was read";
  } catch (const md::LoadError& e) {
    EXPECT_EQ(std::string(e.what()), dir.path().string() + "/passwd.json: not a file inside the scenes folder");
  }
}

// The build list is held to the rule for scenes: a link is judged by where it ends up, and not
// refused for being a link.
TEST_F(SceneLibraryTest, TheSceneListItselfIsReadOnlyWhereALinkKeepsItInsideTheFolder) {
  // build.json as a link to a file elsewhere (as it might to /etc/shadow): refused without
  // a byte of it read, so nothing of it shows in the message.
  mdtest::TempDir elsewhere;
  // The content is not JSON. Had it been parsed, the error would be a malformed-JSON message,
  // which can quote what it stumbled on; the exact comparison below rules that out.
  const std::string secret = elsewhere.write("secret", "Qsecret\n");
  const std::string list = (dir.path() / "build.json").string();
  // create_symlink fails when the name is already taken, so a build.json that is there goes first.
  // remove() does not mind if there is none.
  std::filesystem::remove(list);
  std::filesystem::create_symlink(secret, list);
  try {
    md::SceneLibrary l(dir.path().string());
    ADD_FAILURE() << "a link out of the folder was read";
  } catch (const md::LoadError& e) {
    EXPECT_EQ(std::string(e.what()), list + ": not a file inside the scenes folder");
  }
  // A link that stays inside is followed.
  dir.write("real_build.json", R"({"scenes": ["s.json"]})");
  std::filesystem::remove(list);
  // A relative target is taken from the folder the link lies in, so this one leads to the
  // real_build.json beside it.
  std::filesystem::create_symlink("real_build.json", list);
  // The count is the one scene listed in real_build.json, which shows that the link was followed.
  EXPECT_EQ(md::SceneLibrary(dir.path().string()).count(), 1);
}

// Two limits on includes: a file reached more than once joins once, and a chain of includes may be
// only so long.
TEST_F(SceneLibraryTest, IncludesJoinOnceAndNestBoundedly) {
  // Two paths to one file: its templates join once (a lattice of such includes would
  // otherwise be read an exponential number of times).
  dir.write("shared.json", R"({"templates": [{"name": "Car"}]})");
  // l0 names l1 twice, l1 names l2 twice, and so on until l11 names shared.json twice. That gives
  // 2^12 = 4096 paths to shared.json, besides the direct one from the scene.
  for (int i = 0; i < 12; ++i) {
    const std::string next = i == 11 ? "shared.json" : "l" + std::to_string(i + 1) + ".json";
    dir.write("l" + std::to_string(i) + ".json", "{\"include\": [\"" + next + "\", \"" + next + "\"]}");
  }
  library(R"({"include": ["l0.json", "shared.json"],
              "objects": [{"name": "S", "components": [{"type": "Probe", "tmpl": "Car"}]}]})");
  tw.world->openScene(0);
  // Car is found as one template, in spite of the many paths that lead to its file.
  EXPECT_TRUE(tw.world->find("S")->get<Probe>()->tmpl);

  for (std::size_t i = 0; i < md::kMaxIncludeDepth; ++i)
    dir.write("c" + std::to_string(i) + ".json", "{\"include\": [\"c" + std::to_string(i + 1) + ".json\"]}");
  // Ends the chain with a file that includes nothing, so no include in it points at an absent
  // file.
  dir.write("c" + std::to_string(md::kMaxIncludeDepth) + ".json", "{}");
  // s.json counts as the first file. With c0 to c14 that makes 16, and c15 would be the
  // seventeenth, which is why the message names it.
  EXPECT_EQ(loadError(R"({"include": ["c0.json"]})"),
            (dir.path() / "c15.json").string() + ": includes nest deeper than 16 files");
  // Cuts the chain at c14, which leaves exactly 16 files, the longest chain that still loads.
  dir.write("c14.json", "{}");
  EXPECT_EQ(loadError(R"({"include": ["c0.json"]})"), "(loaded)");
}

// Runs the same three lengths for both ways of nesting: the longest chain allowed, one template
// more, and one far beyond.
TEST_F(SceneLibraryTest, TemplatesNestBoundedly) {
  // Template i builds on (extends) or contains (instance) template i - 1.
  const auto chain = [](std::size_t n, bool extends) {
    // t0 stands alone, so a chain of n holds the templates t0 to t(n-1), each written after the
    // one it uses.
    std::string templates = R"({"name": "t0"})";
    for (std::size_t i = 1; i < n; ++i) {
      const std::string base = "t" + std::to_string(i - 1);
      templates += ", {\"name\": \"t" + std::to_string(i) + "\", " +
                   (extends ? "\"extends\": \"" + base + "\", \"components\": [{\"type\": \"Text\"}]}"
                            : "\"children\": [{\"name\": \"c\", \"instance\": \"" + base + "\"}]}");
    }
    return "{\"templates\": [" + templates + "]}";
  };
  const std::string file = (dir.path() / "s.json").string();
  for (bool extends : {true, false}) {
    SCOPED_TRACE(extends ? "extends" : "instance");
    // 32 templates, t0 to t31, still load.
    EXPECT_EQ(loadError(chain(md::kMaxTemplateNesting, extends)), "(loaded)");
    // One more brings in t32, and the message names that template as the one too deep.
    EXPECT_EQ(loadError(chain(md::kMaxTemplateNesting + 1, extends)),
              file + ": template 't32': templates nest more than 32 deep (through \"extends\" and \"instance\")");
    // 20000 of them fit in a small file; refused without exhausting stack or memory.
    EXPECT_NE(loadError(chain(20000, extends)).find("templates nest more than 32 deep"), std::string::npos);
  }
}

// Instances of the template T (a Text, a Probe and a child C) that change what T lacks.
#define MD_T R"("templates": [{"name": "T", "components": [{"type": "Text"}, {"type": "Probe"}], "children": [{"name": "C"}]}])"

// Faults in how an instance uses its template. The case names may repeat those of the first list,
// because the InstanceFaults prefix keeps the tests apart. An instance without a name is reported
// under its template's name, so several messages say object 'T' though no object is called that in
// the file, and a child's fault gives the path 'T/C'.
INSTANTIATE_TEST_SUITE_P(
    InstanceFaults, SceneRefusalTest,
    ::testing::Values(
        BadScene{"UnknownTemplate", R"({"objects": [{"instance": "Ghost"}]})",
                 ": object 'Ghost', field 'instance': no template named \"Ghost\""},
        BadScene{"NotATemplateName", R"({"objects": [{"name": "A", "instance": 3}]})",
                 ": object 'A', field 'instance': no template named 3"},
        BadScene{"MissingComponent", "{" MD_T R"(, "objects": [{"instance": "T", "name": "A", "components": [{"type": "Button"}]}]})",
                 ": object 'A', component 'Button': no such component to override in template 'T'"},
        BadScene{"UnknownComponentType", "{" MD_T R"(, "objects": [{"instance": "T", "components": [{"type": "Txet"}]}]})",
                 ": object 'T': unknown component type 'Txet'"},
        BadScene{"UnknownField", "{" MD_T R"(, "objects": [{"instance": "T", "components": [{"type": "Text", "txt": "x"}]}]})",
                 ": object 'T', component 'Text': unknown field 'txt'"},
        BadScene{"WrongValueType", "{" MD_T R"(, "objects": [{"instance": "T", "components": [{"type": "Probe", "count": "x"}]}]})",
                 ": object 'T', component 'Probe', field 'count': expected a whole number, got \"x\""},
        BadScene{"MissingChild", "{" MD_T R"(, "objects": [{"instance": "T", "children": [{"name": "D"}]}]})",
                 ": object 'T': no child named 'D' to override in template 'T'"},
        BadScene{"MissingComponentOfAChild",
                 "{" MD_T R"(, "objects": [{"instance": "T", "children": [{"name": "C", "components": [{"type": "Text"}]}]}]})",
                 ": object 'T/C', component 'Text': no such component to override in template 'T'"},
        BadScene{"ChildOverrideAsInstance", "{" MD_T R"(, "objects": [{"instance": "T", "children": [{"name": "C", "instance": "T"}]}]})",
                 ": object 'T': child 'C': an override changes a child of the template and cannot be an instance"},
        BadScene{"AmbiguousComponent",
                 R"({"templates": [{"name": "T", "components": [{"type": "Text"}, {"type": "Text"}]}],
                     "objects": [{"instance": "T", "components": [{"type": "Text", "text": "x"}]}]})",
                 ": object 'T', component 'Text': template 'T' gives 2 of them here; an overridden component must be the only one of its type"},
        BadScene{"UnknownKey", "{" MD_T R"(, "objects": [{"instance": "T", "extends": "T"}]})", ": object 'T': unknown field 'extends'"},
        BadScene{"DanglingReferenceInAnOverride",
                 "{" MD_T R"(, "objects": [{"instance": "T", "components": [{"type": "Probe", "target": "Nowhere"}]}]})",
                 ": object 'T', component 'Probe', field 'target': no object named 'Nowhere'"},
        BadScene{"InstanceWithinItself", R"({"templates": [{"name": "T", "children": [{"name": "U", "instance": "T"}]}]})",
                 ": template 'T/U', field 'instance': template 'T' would contain itself"},
        BadScene{"TemplateAsInstance", R"({"templates": [{"name": "T", "instance": "U"}, {"name": "U"}]})",
                 ": template 'T': a template builds on another with \"extends\"; \"instance\" is for objects and children"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef MD_T

// The limit has to stop the expansion while it is under way: a check made after building the scene
// would come too late.
TEST_F(SceneLibraryTest, InstancesNestedBeyondAMillionObjectsAreRefused) {
  // Each template holds two copies of the one before: a few lines that would ask for 2^30 objects.
  std::string templates = R"({"name": "T0"})";
  // Template Ti expands to 2^(i+1) - 1 objects. T18 makes 524287 and T19 already 1048575, so the
  // limit of a million is passed long before T30.
  for (int i = 1; i <= 30; ++i)
    templates += R"(, {"name": "T)" + std::to_string(i) + R"(", "children": [{"instance": "T)" + std::to_string(i - 1) +
                 R"("}, {"instance": "T)" + std::to_string(i - 1) + R"("}]})";
  const std::string got = loadError(R"({"templates": [)" + templates + R"(], "objects": [{"instance": "T30"}]})");
  // Looks only for the limit in the message, leaving open which of the nested instances is
  // reported.
  EXPECT_NE(got.find("field 'instance': instances expand this scene beyond 1000000 objects"), std::string::npos) << got;
}

// The object limit does not help here: the scene has 1 + 10 + 100 + 1000 + 10000 = 11111 objects,
// far below a million. What grows is the text they carry, so that needs a limit of its own.
TEST_F(SceneLibraryTest, InstancesCopyingHugeValuesAreRefused) {
  // A 100 KB text copied 10^4 times: a small file asking for a gigabyte.
  std::string templates = R"({"name": "T0", "components": [{"type": "Text", "text": ")" + std::string(100000, 'x') + "\"}]}";
  // Each round multiplies the copies by ten. T2 holds 100 copies, about 10 MB and still allowed;
  // T3 holds 1000, about 100 MB, well past the 16 MB limit.
  for (int i = 1; i <= 4; ++i) {
    templates += R"(, {"name": "T)" + std::to_string(i) + R"(", "children": [)";
    // The ten children are named c0 to c9, with a comma before each one but the first.
    for (int k = 0; k < 10; ++k)
      templates += std::string(k ? ", " : "") + R"({"name": "c)" + std::to_string(k) + R"(", "instance": "T)" +
                   std::to_string(i - 1) + "\"}";
    templates += "]}";
  }
  const std::string got = loadError(R"({"templates": [)" + templates + R"(], "objects": [{"instance": "T4"}]})");
  // Only the start of the message is printed on failure, to keep the test's output readable should
  // the long text turn up in it.
  EXPECT_NE(got.find("field 'instance': instances copy more than 16 MB of field values into this scene"), std::string::npos)
      << got.substr(0, 300);
}

// A scene change is all or nothing, whichever way it is asked for: openScene throws to its caller,
// while requestScene leaves it to the frame to log the refusal.
TEST_F(SceneLibraryTest, ARefusedSceneLeavesTheOpenSceneAsItWas) {
  dir.write("good.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Text", "text": "hello"}]}]})");
  dir.write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere"}]}]})");
  // The order of the list gives the build indexes: good.json is 0 and bad.json is 1.
  dir.attach(*tw.world, {"good.json", "bad.json"});
  tw.world->openScene(0);
  EXPECT_THROW(tw.world->openScene(1), md::LoadError);
  EXPECT_EQ(tw.world->sceneIndex(), 0);
  ASSERT_NE(tw.world->find("Menu"), nullptr);
  EXPECT_EQ(tw.world->find("Menu")->get<md::Text>()->text, "hello");
  // Just Menu: object A of the refused scene has left nothing in the world.
  EXPECT_EQ(tw.world->objects().size(), 1u);

  // Asked for during a frame, the refusal is logged and the frame goes on.
  tw.world->requestScene(1);
  tw.frames(1);
  // One error in all, so the earlier refusal thrown by openScene was not logged as well.
  EXPECT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.world->sceneIndex(), 0);
  EXPECT_NE(tw.world->find("Menu"), nullptr);
}

// No object uses Car, so opening the scene would not be a test of it. check() has to try each
// template that is not partial, and do so without waking a component.
TEST_F(SceneLibraryTest, CheckBuildsEveryTemplateAgainstTheSceneWithoutRunningAnything) {
  std::vector<std::string> seen;
  gSeen = &seen;
  // The scene's own object A is sound, which leaves the template's reference to Missing as the one
  // thing to refuse.
  md::SceneLibrary& lib = library(R"({"templates": [{"name": "Car", "components": [{"type": "Probe", "target": "Missing"}]}],
              "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  try {
    lib.check(tw.registry, 0);
    FAIL() << "expected a refusal";
  } catch (const md::LoadError& e) {
    // The place starts with the template and then gives the object inside it, so the fault is not
    // looked for among the scene's objects.
    EXPECT_EQ(std::string(e.what()), (dir.path() / "s.json").string() +
                                         ": template 'Car': object 'Car', component 'Probe', field 'target': no object named 'Missing'");
  }
  gSeen = nullptr;
  // Neither A's Probe nor the one in Car was told of a creation, although both were part of the
  // check.
  EXPECT_TRUE(seen.empty());
}

}  // namespace
