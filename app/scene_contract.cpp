/*
 * Checks that a built scene holds the objects, tags and triggers that lookups will ask for, and
 * writes the same demands out as a document. Demands come from a fixed table per scene number and
 * from the lookups that registered component types declare. ContractCheck::scene expands a scene
 * into views, one per template that might be spawned, and throws md::LoadError at the first unmet
 * demand. It must see scene 0 before the later ones, because holderKept_ is set there and excuses
 * lookups marked as kept.
 */
#include "app/scene_contract.h"

#include "app/generated_doc.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "game/economy/coins.h"
#include "game/missions/cargo_names.h"
#include "game/missions/level_int.h"
#include "game/police/radar.h"
#include "game/progress/select_car_final.h"
#include "game/register_game.h"
#include "game/scene_names.h"
#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_probe.h"
#include "platform/register_platform.h"

namespace app {

namespace {

// A cast for the ground under a point goes this far down.
constexpr float kGroundSearch = 1000.0f;

using md::Lookup;

// Each entry pairs a lookup with the scene numbers it applies to, which are positions in the build
// list. The chained calls set the demands that check() enforces and demands() prints, so a new
// kind of demand has to be added in both places.
std::vector<SceneNeed> makeSceneNeeds() {
  std::vector<SceneNeed> all;
  auto add = [&all](Lookup l, std::vector<int> scenes) { all.push_back({std::move(l), std::move(scenes)}); };
  add(Lookup::name(game::kHolderName,
                   "the vehicle-choice holder; it keeps itself alive across every scene change")
          .carrying("SelectCarFinal")
          .mustBeShown()
          .onlyOne(),
      {0});
  for (std::string_view zone : game::Radar::kSpeedZoneTags)
    add(Lookup::tag(std::string(zone), "a speed zone: the colliders a roadside radar fines")
            .withCollider(std::string(zone)),
        {3});
  // A numbered lookup stands for a series: the stem followed by 1, by 2 and so on up to kCoins,
  // each of which must be found.
  add(Lookup::name(game::Coins::kNameStem, "the stored coins, each with its trigger tagged \"coin\" and its number")
          .numbered(1, game::Coins::kCoins)
          .withTrigger(game::Coins::kTagStem)
          .mustBeShown()
          .onlyOne()
          .vehicleReaches(),
      {4});
  add(Lookup::name(game::loadStem(), "the cargo pick-up points, each with its trigger tagged the same")
          .numbered(1, game::kLoadPoints)
          .withTrigger(game::loadStem())
          .mustBeShown()
          .onlyOne()
          .vehicleReaches(),
      {4});
  add(Lookup::name(game::kDeliverTag, "the delivery point, with its trigger tagged the same")
          .withTrigger(game::kDeliverTag)
          .mustBeShown()
          .onlyOne()
          .vehicleReaches(),
      {4});
  for (int level = 1; level <= 5; ++level) {
    // Level 1 is scene 5 and level 5 is scene 9, hence 4 + level below.
    const std::string finish = md::numbered(game::Level_int::kFinishTagStem, level);
    add(Lookup::tag(finish, "the finish trigger of level " + std::to_string(level))
            .withTrigger(finish)
            .mustBeShown()
            .vehicleReaches(),
        {4 + level});
  }
  return all;
}

// -- a scene as its components will see it -------------------------------------------------

bool shownAtStart(const md::SceneObject& o) {
  // One hidden ancestor is enough to hide an object, so the walk goes up to the root.
  for (const md::SceneObject* p = &o; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}

bool carries(md::SceneObject& o, const std::string& type) {
  for (const auto& c : o.components())
    if (c->typeName() == type) return true;
  return false;
}

void flatten(md::SceneObject& o, std::vector<md::SceneObject*>& out) {
  // An object goes in before its children, so in a flattened copy a parent comes ahead of
  // everything below it.
  out.push_back(&o);
  for (md::SceneObject* c : o.children()) flatten(*c, out);
}

// The colliders tagged `tag` on `o` or below it (triggers only, or any).
void collidersTagged(md::SceneObject& o, const std::string& tag, bool triggersOnly, std::vector<md::Collider*>& out) {
  // The tag is compared on the object that holds the collider, so a tagged parent does not vouch
  // for an untagged child's collider.
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<md::Collider*>(c.get()); col && o.tag() == tag && (col->isTrigger || !triggersOnly))
      out.push_back(col);
  for (md::SceneObject* child : o.children()) collidersTagged(*child, tag, triggersOnly, out);
}

// What one run of the scene may hold: its objects, the templates its components copy for
// sure, and one choice among templates that a component picks from (the spawned vehicle).
struct View {
  // Borrowed pointers into the CheckedScene, which must outlive the view. The scene's objects come
  // first and template copies are appended, which is what lets `own` mark the border.
  std::vector<md::SceneObject*> objects;
  std::size_t own = 0;  // the first `own` objects are the scene's
  std::string spawned;  // the template chosen, or empty
};

// Template names set in each component's template fields, one list per component.
std::vector<std::vector<std::string>> templateChoices(const std::vector<md::SceneObject*>& objects) {
  // The length of a list carries meaning for the callers: one name is a copy that is sure to be
  // made, several are a choice. Components whose template fields are all empty add no list, so no
  // list is ever empty.
  std::vector<std::vector<std::string>> out;
  for (md::SceneObject* o : objects)
    for (const auto& c : o->components()) {
      std::vector<std::string> names;
      for (const md::FieldInfo& f : c->type().fields()) {
        if (f.kind != md::FieldKind::Template || !f.get) continue;
        const md::FieldValue v = f.get(*c);
        if (const auto* t = std::get_if<md::TemplateRef>(&v); t && *t) names.push_back((*t)->name());
      }
      if (!names.empty()) out.push_back(std::move(names));
    }
  return out;
}

// Adds a template's copy and, in turn, what its own components copy for sure.
void addTemplate(const md::CheckedScene& built, const std::string& name, View& view, std::set<std::string>& added) {
  // Stops templates that copy each other from recursing for ever. It also means that a template
  // named by two components enters the view once.
  if (!added.insert(name).second) return;
  // A name without a built template is passed over in silence.
  auto it = built.templates.find(name);
  if (it == built.templates.end()) return;
  std::vector<md::SceneObject*> copy;
  flatten(*it->second, copy);
  view.objects.insert(view.objects.end(), copy.begin(), copy.end());
  // Only sure copies are followed; a choice made inside a template opens no further views.
  for (const auto& names : templateChoices(copy))
    if (names.size() == 1) addTemplate(built, names.front(), view, added);
}

// Sure copies go into a base view, which is then copied once for each template that some component
// may choose. The result holds at least one view, and scene() relies on that when it takes
// views.front().
std::vector<View> viewsOf(const md::CheckedScene& built) {
  View base;
  base.objects = built.objects;
  // Taken before any template is appended; later it would count copies as the scene's own.
  base.own = base.objects.size();
  std::set<std::string> added;
  std::vector<std::vector<std::string>> alternatives;
  for (auto& names : templateChoices(built.objects)) {
    if (names.size() == 1)
      addTemplate(built, names.front(), base, added);
    else
      alternatives.push_back(std::move(names));
  }
  if (alternatives.empty()) return {base};
  std::vector<View> views;
  // Choices of different components are not combined: one component with 8 templates and another
  // with 3 give 11 views, not 24, and each view holds the pick of a single component.
  for (const auto& names : alternatives)
    for (const std::string& choice : names) {
      View v = base;
      // Each choice works on its own copy of the set, so templates added for one vehicle are not
      // skipped for the next, while those already in the base are not added twice.
      std::set<std::string> mine = added;
      v.spawned = choice;
      addTemplate(built, choice, v, mine);
      views.push_back(std::move(v));
    }
  return views;
}

std::string point(const md::Vec3& p) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Solid scenery: shown colliders of the scene that no rigid body moves.
void addScenery(const View& view, md::StaticProbe& probe) {
  // Stops at `own`, so template copies never count as walls or ground.
  for (std::size_t i = 0; i < view.own; ++i) {
    md::SceneObject* o = view.objects[i];
    if (!shownAtStart(*o)) continue;
    bool moving = false;
    // A rigid body on any ancestor moves the collider as well, so the search covers the whole
    // chain of parents.
    for (const md::SceneObject* p = o; p && !moving; p = p->parent()) moving = p->get<md::RigidBody>() != nullptr;
    if (moving) continue;
    for (const auto& c : o->components())
      if (auto* col = dynamic_cast<md::Collider*>(c.get()); col && !col->isTrigger && col->enabled()) probe.add(*col);
  }
}

// Why a vehicle cannot meet this trigger, or empty when it can.
std::string unreachable(const md::Collider& trigger, const md::StaticProbe& probe) {
  // Three tests in order, each needing the one before: the box centre must be clear of solid
  // scenery, a cast straight down from it must hit something, and the bottom of the box must be
  // near that hit.
  const md::Bounds box = md::worldBounds(trigger);
  const md::Vec3 centre = (box.min + box.max) * 0.5f;
  if (const md::Collider* wall = probe.containing(centre))
    return "its trigger's centre " + point(centre) + " lies inside the solid collider of '" + wall->object().path() +
           "'";
  const auto ground = probe.cast(centre, centre - md::Vec3(0, kGroundSearch, 0));
  if (!ground)
    return "nothing solid lies under its trigger's centre " + point(centre) + ": no vehicle gets there";
  // Measured from the bottom of the box, not its centre: a box from y 3 to y 7 over ground at y 1
  // has a gap of 2. A trigger that dips below the ground gives a negative gap and passes.
  const float gap = box.min.y - ground->point.y;
  if (gap > kReachHeight) {
    std::ostringstream s;
    s << "its trigger floats " << std::fixed << std::setprecision(1) << gap << " m above '"
      << ground->collider->object().path() << "' at " << point(ground->point) << ", out of a vehicle's reach (at most "
      << std::defaultfloat << kReachHeight << " m)";
    return s.str();
  }
  return {};
}

// The first component of the view registered as `type`, or null.
md::Component* carrierOf(const View& view, const std::string& type) {
  // Hidden objects count too, and the scene's own come before template copies.
  for (md::SceneObject* o : view.objects)
    for (const auto& c : o->components())
      if (c->typeName() == type) return c.get();
  return nullptr;
}

bool holdsTagged(const View& view, const Lookup& n) {
  if (n.whenTagged.empty()) return true;
  // Without a number range both ends are 0, so the loop runs once and tries the bare tag. With a
  // range of 1 to 3 it tries the tag followed by 1, 2 and 3, and one hit is enough.
  const int first = n.whenFirst ? n.whenFirst : 0, last = n.whenFirst ? n.whenLast : 0;
  for (int k = first; k <= last; ++k) {
    const std::string t = n.whenFirst ? n.whenTagged + std::to_string(k) : n.whenTagged;
    for (md::SceneObject* o : view.objects)
      if (o->tag() == t) return true;
  }
  return false;
}

// The word a lookup looks for: its own, or the value of the looking component's field.
std::string wordOf(const Lookup& n, md::Component* looker) {
  // A field that is unknown, unreadable or not a string yields an empty word, which makes scene()
  // skip the lookup and report nothing.
  if (n.wordField.empty() || !looker) return n.word;
  const md::FieldInfo* f = looker->type().field(n.wordField);
  if (!f || !f->get) return {};
  const md::FieldValue v = f->get(*looker);
  const auto* text = std::get_if<std::string>(&v);
  return text ? *text : std::string();
}

}  // namespace

const std::vector<SceneNeed>& sceneNeeds() {
  // Built on the first call and kept until the program ends, so references to its entries stay
  // valid.
  static const std::vector<SceneNeed> needs = makeSceneNeeds();
  return needs;
}

std::vector<ComponentLookup> componentLookups(const md::TypeRegistry& registry) {
  std::vector<ComponentLookup> out;
  // Stores pointers to lookups that the registry's types own, so the result must not outlive the
  // registry.
  for (const auto& type : registry.all())
    for (const Lookup& l : type->lookups()) out.push_back({type->name(), &l});
  return out;
}

void ContractCheck::scene(int index, int count, const std::string& file, const md::CheckedScene& built) {
  // The fixed table goes by scene number, which only means something in a list of the game's full
  // length.
  const bool gameList = count == kGameScenes;
  // Scene 0 resets the flag and every later call reads it, so it carries over from one scene to
  // the next. The holder counts only when it is shown and carries the component of the same name.
  if (index == 0) {
    holderKept_ = false;
    for (md::SceneObject* o : built.objects)
      if (o->name() == game::kHolderName && carries(*o, game::kHolderName) && shownAtStart(*o)) holderKept_ = true;
  }
  const std::vector<View> views = viewsOf(built);
  // The scenery is the scene's own in every view, so each trigger is probed once.
  md::StaticProbe probe;
  addScenery(views.front(), probe);
  // Shared by all views: the scene's own triggers turn up in each of them, but their answer cannot
  // change while the scenery stays the same.
  std::set<const md::Collider*> probed;
  const std::vector<ComponentLookup> lookups = componentLookups(registry_);
  for (const View& view : views) {
    const std::string where = file + ": " + (view.spawned.empty() ? "" : "with '" + view.spawned + "' spawned, ");
    // Always throws, and the code below depends on it: found.front() and *shown are reached only
    // when there is something to take.
    auto fail = [&](const std::string& what) { throw md::LoadError(where + what); };
    auto checkTrigger = [&](md::SceneObject& o, md::Collider& trigger) {
      if (!probed.insert(&trigger).second) return;
      const std::string why = unreachable(trigger, probe);
      if (!why.empty()) fail("object '" + o.path() + "': " + why);
    };
    // One lookup, `who` saying who needs it; `word` the name or tag (the stem when numbered).
    auto check = [&](const Lookup& n, const std::string& word, const std::string& who) {
      const bool numbered = n.first != 0;
      // An unnumbered lookup has first 0 and passes through once with an empty suffix; first 1 and
      // last 3 make three passes, each checked in full.
      for (int k = numbered ? n.first : 0; k <= (numbered ? n.last : 0); ++k) {
        const std::string suffix = numbered ? std::to_string(k) : "";
        const std::string wanted = word + suffix;
        const std::string what = (n.by == Lookup::By::Name ? "object named " : "object tagged ") + quoted(wanted) +
                                 " (" + n.role + "; " + who + ")";
        std::vector<md::SceneObject*> found;
        // Gathers hidden objects as well, so that the messages can tell a missing object from a
        // hidden one and `sole` also counts the hidden.
        for (md::SceneObject* o : view.objects)
          if ((n.by == Lookup::By::Name ? o->name() : o->tag()) == wanted) found.push_back(o);
        if (found.empty()) {
          // An absent object is excused when scene 0 handed on the holder or the lookup is
          // optional. One that is present still has to meet every demand below.
          if ((n.kept && holderKept_) || n.optional) continue;
          fail("no " + what);
        }
        if (n.sole && found.size() > 1)
          fail("more than one " + what + ": '" + found[0]->path() + "' and '" + found[1]->path() + "'");
        md::SceneObject* o = found.front();
        // The demands that follow are then tested on the first shown match, not on a hidden one
        // that happens to come earlier.
        if (n.shown) {
          auto shown = std::find_if(found.begin(), found.end(), [](md::SceneObject* f) { return shownAtStart(*f); });
          if (shown == found.end())
            fail("object '" + o->path() + "' is hidden when the scene starts, but a lookup finds only shown objects: " +
                 what);
          o = *shown;
        }
        for (const std::string& type : n.carries)
          if (!carries(*o, type)) fail("object '" + o->path() + "' carries no " + type + ": " + what);
        if (!n.tagged.empty() && o->tag() != n.tagged)
          fail("object '" + o->path() + "' is tagged " + quoted(o->tag()) + ", not " + quoted(n.tagged) + ": " + what);
        // A trigger tag takes precedence over a collider tag, and only then must the collider be a
        // trigger. The number is appended here too, so object 2 of a series needs its shape tagged
        // with the stem and 2.
        const std::string& shapeTag = !n.triggerTag.empty() ? n.triggerTag : n.colliderTag;
        if (shapeTag.empty()) continue;
        std::vector<md::Collider*> shapes;
        collidersTagged(*o, shapeTag + suffix, !n.triggerTag.empty(), shapes);
        if (shapes.empty())
          fail("object '" + o->path() + "' has no " + (n.triggerTag.empty() ? "collider" : "trigger collider") +
               " tagged " + quoted(shapeTag + suffix) + " on it or below it: " + what);
        if (!n.reachable) continue;
        // Reachability is probed only for the scene's own objects; the search covers the first
        // `own` entries, and finding nothing there means the object came from a template.
        const bool ownObject =
            std::find(view.objects.begin(), view.objects.begin() + static_cast<long>(view.own), o) !=
            view.objects.begin() + static_cast<long>(view.own);
        if (ownObject)
          for (md::Collider* t : shapes) checkTrigger(t->object(), *t);
      }
    };

    if (gameList)
      for (const SceneNeed& need : sceneNeeds())
        if (std::find(need.scenes.begin(), need.scenes.end(), index) != need.scenes.end())
          check(need.lookup, need.lookup.word, "the scene needs it");
    for (const ComponentLookup& l : lookups) {
      // Only the first carrier in the view is asked, so a word taken from a field is that
      // component's value even when several objects carry the type.
      md::Component* looker = carrierOf(view, l.type);
      if (!looker || !holdsTagged(view, *l.lookup)) continue;
      const std::string word = wordOf(*l.lookup, looker);
      if (word.empty()) continue;  // a field naming nothing: no lookup is made
      check(*l.lookup, word, l.type + " on '" + looker->object().path() + "' looks it up");
    }

    // Separate from the lookups: types can declare that their triggers must be reachable wherever
    // they sit. Every shown carrier among the scene's own objects is tested, by the triggers on
    // the object itself, whatever their tag and without those of its children.
    for (const auto& type : registry_.all()) {
      if (type->reachableTriggers().empty()) continue;
      for (std::size_t i = 0; i < view.own; ++i) {
        md::SceneObject* o = view.objects[i];
        if (!carries(*o, type->name()) || !shownAtStart(*o)) continue;
        for (const auto& c : o->components())
          if (auto* col = dynamic_cast<md::Collider*>(c.get()); col && col->isTrigger) checkTrigger(*o, *col);
      }
    }
  }
}

// -- the table ----------------------------------------------------------------------------

namespace {

const char* sceneLabel(int index) {
  // Position in the array is the scene number, so the order must follow the build list.
  static const char* labels[] = {"main menu",    "car selection", "level selection", "police chase", "free driving",
                                 "level 1",      "level 2",       "level 3",         "level 4",      "level 5"};
  return index >= 0 && index < 10 ? labels[index] : "?";
}

std::string words(const Lookup& n) {
  // The order of the tests matters: a word read from a field has no fixed text to print, so it is
  // named by its field before the stem and numbers are considered.
  if (!n.wordField.empty()) return "the value of `" + n.wordField + "`";
  if (n.first == 0) return "`" + n.word + "`";
  return "`" + n.word + std::to_string(n.first) + "` … `" + n.word + std::to_string(n.last) + "`";
}

std::string demands(const Lookup& n) {
  // Mirrors the demands that check() enforces, in a fixed order so that the generated text stays
  // stable. A lookup that sets none of them still requires the object, which is told as "present".
  std::vector<std::string> parts;
  if (n.shown) parts.push_back("shown at start");
  if (n.sole) parts.push_back("only one");
  for (const std::string& c : n.carries) parts.push_back("carries `" + c + "`");
  if (!n.tagged.empty()) parts.push_back("tagged `" + n.tagged + "`");
  if (!n.triggerTag.empty())
    parts.push_back(n.triggerTag == n.word ? std::string("a trigger tagged the same")
                                           : "a trigger tagged `" + n.triggerTag + (n.first ? "N" : "") + "`");
  if (!n.colliderTag.empty()) parts.push_back("carries a collider");
  if (n.reachable) parts.push_back("reachable");
  if (n.kept) parts.push_back("or kept from scene 0");
  if (n.optional) parts.push_back("where there is one");
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out.empty() ? "present" : out;
}

}  // namespace

void writeSceneContract(const md::TypeRegistry& registry, std::ostream& out) {
  // The prose is part of the generated document, so changing a word here puts the stored copy out
  // of date. The limits are streamed in from the constants, which keeps the text in step with the
  // checks.
  out << "# Scene contract\n\n"
         "The names and tags that components look up while the game runs, and so what each scene\n"
         "must hold. `melondrive check-scenes` checks every scene of the build list against these\n"
         "tables after building it (no component runs), and stops at the first fault with a message\n"
         "naming the scene file and the object. This file is written by `melondrive scene-contract`:\n"
         "the first table from `app/scene_contract.cpp`, the others from the lookups that each\n"
         "component declares in its `describe()`, beside the code that makes them; a test fails when\n"
         "it is out of date.\n\n"
         "The first table holds for the game's own build list of "
      << kGameScenes
      << " scenes; a shorter list (a test's)\n"
         "is checked against the second table only.\n\n"
         "How a scene is seen: its objects, plus a copy of every template that its components copy\n"
         "(the cargo piece, say); where one component chooses among several templates (the eight\n"
         "vehicles of `LoadCarSelected`), the scene is checked once with each of them spawned.\n"
         "The holder `SelectCarFinal` of scene 0 keeps itself alive, so every later scene may count\n"
         "on it.\n\n"
         "What the columns ask:\n\n"
         "- *shown at start*: the object and its parents are shown when the scene opens (a lookup\n"
         "  finds only shown objects);\n"
         "- *only one*: no other object answers to the name or tag;\n"
         "- *a trigger tagged ...*: a trigger collider with that tag sits on the object or below it;\n"
         "- *reachable*: each such trigger lies where a vehicle gets to it: the centre of its box is\n"
         "  not inside a solid collider of the scene (one that no rigid body moves), something solid\n"
         "  lies under that centre, and the trigger's lowest point is at most "
      << kReachHeight
      << " m above it.\n\n"
         "## What each scene holds\n\n"
         "| Scene | Name or tag | Kind | Must be | What it is |\n|---|---|---|---|---|\n";
  for (const SceneNeed& need : sceneNeeds()) {
    const Lookup& n = need.lookup;
    std::string scenes;
    // Each scene is written as number and label, such as "3 police chase", with commas between
    // several.
    for (int s : need.scenes) scenes += (scenes.empty() ? "" : ", ") + std::to_string(s) + " " + sceneLabel(s);
    out << "| " << scenes << " | " << words(n) << " | " << (n.by == Lookup::By::Name ? "name" : "tag") << " | "
        << demands(n) << " | " << n.role << " |\n";
  }
  out << "\n## What components look up\n\n"
         "Each row applies to every scene that holds the component (with the spawned vehicle and\n"
         "the templates it copies counted in), and only when the condition holds.\n\n"
         "| Component | Name or tag | Kind | Must be | What it is |\n|---|---|---|---|---|\n";
  for (const ComponentLookup& l : componentLookups(registry)) {
    // Rows follow the registry's order of types and, within a type, the order of its lookups, so
    // reordering either changes the document.
    const Lookup& n = *l.lookup;
    out << "| `" << l.type << "`" << (n.whenText.empty() ? "" : " " + n.whenText) << " | " << words(n) << " | "
        << (n.by == Lookup::By::Name ? "name" : "tag") << " | " << demands(n) << " | " << n.role << " |\n";
  }
  out << "\n## Reachable wherever they are\n\n"
         "The triggers of every shown object carrying one of these components must be reachable:\n\n";
  for (const auto& type : registry.all())
    if (!type->reachableTriggers().empty()) out << "- `" << type->name() << "`: " << type->reachableTriggers() << "\n";
}

int sceneContractDoc(const std::string& checkFile, std::ostream& out, std::ostream& err) {
  // A registry of its own, filled with platform and game types, is enough here: the tables come
  // from type declarations, and no scene is loaded.
  md::TypeRegistry registry;
  md::registerPlatformTypes(registry);
  game::registerGameTypes(registry);
  std::ostringstream text;
  writeSceneContract(registry, text);
  return printOrCheck(text.str(), checkFile, "the scene contract", "melondrive scene-contract", out, err);
}

}  // namespace app
