/*
 * Holds a table of the objects that scenes must contain, checks built scenes against it and prints
 * it as a document. A scene is first expanded into views, each listing its own objects plus the
 * templates its components may copy; every need that applies to a view is then looked up there,
 * and the first fault is thrown as a load error. Triggers that a vehicle must meet are also tested
 * against the solid scenery. The check and the document read the same table, so a new need reaches
 * both. Scene 0 has to be checked before later scenes, because they may rely on the holder found
 * in it.
 */
#include "app/scene_contract.h"

#include "app/generated_doc.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_probe.h"

namespace app {

namespace {

// Serves both as the object's name and as the type of the component on it; ContractCheck::scene()
// tests for the two together.
constexpr const char* kHolder = "SelectCarFinal";
// A cast for the ground under a point goes this far down.
constexpr float kGroundSearch = 1000.0f;

// Starts a need with only its lookup set; makeContract() fills in the demands, and a demand left
// alone is not checked.
ContractNeed name(std::string word, std::string role) {
  ContractNeed n;
  n.lookup = Lookup::Name;
  n.word = std::move(word);
  n.role = std::move(role);
  return n;
}

ContractNeed tag(std::string word, std::string role) {
  ContractNeed n = name(std::move(word), std::move(role));
  n.lookup = Lookup::Tag;
  return n;
}

// Ties a need to a component type. With `by` set, the need applies wherever that component is
// found; with `by` empty, it applies to the scenes listed in `scenes`.
ContractNeed& by(ContractNeed& n, std::string type) {
  n.by = std::move(type);
  return n;
}

std::vector<ContractNeed> makeContract() {
  std::vector<ContractNeed> all;
  // The reference points into `all` and may dangle after the next add, as the vector can move its
  // elements. That is why each need is filled in within its own block before another is added.
  auto add = [&all](ContractNeed n) -> ContractNeed& { return all.emplace_back(std::move(n)); };

  // What each scene holds for its own sake.
  {
    ContractNeed& n = add(name(kHolder, "the vehicle-choice holder; it keeps itself alive across every scene change"));
    n.scenes = {0};
    n.carries = {"SelectCarFinal"};
    n.shown = n.sole = true;
  }
  for (const char* zone : {"HighwaySpeed", "RuralSpeed"}) {
    ContractNeed& n = add(tag(zone, "a speed zone: the colliders a roadside radar fines"));
    n.scenes = {3};
    // Unlike triggerTag, colliderTag accepts solid colliders as well as triggers.
    n.colliderTag = zone;
  }
  {
    // A number range stands for one need per number: Coin1 to Coin30 are looked up one by one, and
    // the same number is put after the trigger tag, so Coin7 needs a trigger tagged coin7.
    ContractNeed& n = add(name("Coin", "the stored coins, each with its trigger tagged \"coin\" and its number"));
    n.first = 1;
    n.last = 30;
    n.scenes = {4};
    n.triggerTag = "coin";
    n.shown = n.sole = n.reachable = true;
  }
  {
    ContractNeed& n = add(name("Load", "the cargo pick-up points, each with its trigger tagged the same"));
    n.first = 1;
    n.last = 4;
    n.scenes = {4};
    n.triggerTag = "Load";
    n.shown = n.sole = n.reachable = true;
  }
  {
    ContractNeed& n = add(name("Deliver", "the delivery point, with its trigger tagged the same"));
    n.scenes = {4};
    n.triggerTag = "Deliver";
    n.shown = n.sole = n.reachable = true;
  }
  // Levels 1 to 5 are scenes 5 to 9. The number is already part of the word here, so `first` stays
  // 0 and the trigger tag is used as it is, Finish1 in scene 5.
  for (int level = 1; level <= 5; ++level) {
    ContractNeed& n = add(tag("Finish" + std::to_string(level), "the finish trigger of level " + std::to_string(level)));
    n.scenes = {4 + level};
    n.triggerTag = n.word;
    n.shown = n.reachable = true;
  }

  // What components look up while the game runs.
  {
    ContractNeed& n = add(name(kHolder, "the holder it reads the chosen vehicle from"));
    by(n, "LoadCarSelected");
    n.carries = {"SelectCarFinal"};
    // Lets the holder be missing from this scene when scene 0 had a usable one. A holder that is
    // present must still carry its component.
    n.kept = true;
  }
  {
    ContractNeed& n = add(tag("Player", "the player's vehicle: the template it copies"));
    by(n, "LoadCarSelected");
    n.shown = n.sole = true;
  }
  {
    ContractNeed& n = add(name(kHolder, "the holder its select controls write into"));
    by(n, "SelectCar");
    n.carries = {"SelectCarFinal"};
    n.kept = true;
  }
  {
    ContractNeed& n = add(name("Tutorial", "the tutorial panel"));
    by(n, "Tutorial");
    n.shown = n.sole = true;
  }
  {
    ContractNeed& n = add(name("HudCanvas2", "the wallet stored coins pay into"));
    by(n, "Coins");
    n.carries = {"Money"};
    n.shown = n.sole = true;
    // Narrows the need to views with at least one object tagged coin1 to coin30; a scene with the
    // component but no such object needs no wallet for it.
    n.whenTagged = "coin";
    n.whenFirst = 1;
    n.whenLast = 30;
    n.whenText = "with stored coins";
  }
  {
    ContractNeed& n = add(name("HudCanvas2", "the interstitial placement used when leaving the delivery point"));
    by(n, "ShowAdsFinish");
    n.carries = {"SimpleAds"};
    n.shown = n.sole = true;
    // With no number range the tag must match exactly.
    n.whenTagged = "Deliver";
    n.whenText = "with a delivery point";
  }
  {
    ContractNeed& n = add(name("HudCanvas", "the wallet pickup coins pay into, with the coin sound"));
    by(n, "Coincash");
    n.carries = {"Money", "AudioSource"};
    n.shown = n.sole = true;
  }
  {
    ContractNeed& n = add(name("Load", "the pick-up points, each with its trigger tagged the same"));
    by(n, "LoadWatermelon");
    n.first = 1;
    n.last = 4;
    n.triggerTag = "Load";
    n.shown = n.sole = n.reachable = true;
  }
  {
    ContractNeed& n = add(name("Deliver", "the delivery point, with its trigger tagged the same"));
    by(n, "LoadWatermelon");
    n.triggerTag = "Deliver";
    n.shown = n.sole = n.reachable = true;
  }
  {
    ContractNeed& n = add(name("SpawnWatermelon1", "where new cargo appears, above the load bed"));
    by(n, "LoadWatermelon");
    n.shown = n.sole = true;
  }
  {
    ContractNeed& n = add(tag("BackTruck", "the trigger filling the load bed"));
    by(n, "LoadWatermelon");
    n.triggerTag = "BackTruck";
    // `shown` is left unset, so a load bed hidden at the start passes.
    n.sole = true;
  }
  {
    ContractNeed& n = add(name("HudCanvas2", "the wallet a delivered piece pays into"));
    by(n, "DeliverWatermelon");
    n.carries = {"Money"};
    n.shown = n.sole = true;
  }
  {
    ContractNeed& n = add(name("Deliver", "the delivery point the arrow turns to"));
    by(n, "Arrow");
    n.sole = true;
  }
  // Only a vehicle with a load bed carries the hold point; a press without one does nothing.
  {
    ContractNeed& n = add(tag("Dest", "the hold point of picked-up objects"));
    by(n, "PickUp");
    n.sole = n.optional = true;
  }
  {
    ContractNeed& n = add(name("TheDest", "the hold point picked-up objects ride on"));
    by(n, "PickUp");
    // Together with the need above this makes both lookups meet: the tag Dest may occur only once,
    // so an existing TheDest has to be that very object.
    n.tagged = "Dest";
    n.sole = n.optional = true;
  }
  for (const char* model : {"PortbagajDeschis", "PortbagajInchis"}) {
    ContractNeed& n = add(name(model, "the open and closed trunk models"));
    by(n, "DeschidePortbagajul");
    n.sole = true;
  }
  {
    ContractNeed& n = add(tag("Cam", "the camera rig it hides during the intro"));
    by(n, "PolicChaseAnimation");
    n.shown = n.sole = true;
  }
  for (const char* type : {"PolicChaseAnimation", "PoliceCrash"}) {
    ContractNeed& n = add(tag("Canvas", "the on-screen wallet of the chase"));
    by(n, type);
    n.carries = {"Money"};
    n.shown = n.sole = true;
  }
  {
    // Asks for nothing beyond presence, so several police cars, or hidden ones, are accepted;
    // demands() prints such a need as "present".
    ContractNeed& n = add(tag("Police", "the police car the intro sets driving"));
    by(n, "PolicChaseAnimation");
  }
  for (const char* mirror : {"BackCamera", "UIMirror"}) {
    ContractNeed& n = add(tag(mirror, "the rear-view camera and its on-screen frame"));
    by(n, "MirrorActivate");
    n.shown = n.sole = true;
  }
  for (const char* follower : {"PlayerCameraTarget", "FixedViewPoint", "CinematicViewPoint"}) {
    ContractNeed& n = add(tag("Player", "the vehicle the view follows"));
    by(n, follower);
    n.shown = n.sole = true;
  }
  return all;
}

// -- a scene as its components will see it -------------------------------------------------

bool shownAtStart(const md::SceneObject& o) {
  // activeSelf() speaks for one object only, so the whole chain of parents is walked: a wheel
  // switched on below a car switched off is not shown.
  for (const md::SceneObject* p = &o; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}

// Matches the type's name exactly and does not look at whether the component is enabled.
bool carries(md::SceneObject& o, const std::string& type) {
  for (const auto& c : o.components())
    if (c->typeName() == type) return true;
  return false;
}

// Lists an object before its children, so the root of a template comes first in its part of a
// view.
void flatten(md::SceneObject& o, std::vector<md::SceneObject*>& out) {
  out.push_back(&o);
  for (md::SceneObject* c : o.children()) flatten(*c, out);
}

// The colliders tagged `tag` on `o` or below it (triggers only, or any).
void collidersTagged(md::SceneObject& o, const std::string& tag, bool triggersOnly, std::vector<md::Collider*>& out) {
  // The tag is read from the object that holds the collider. A child with another tag adds nothing
  // itself, but the objects below it are still searched.
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<md::Collider*>(c.get()); col && o.tag() == tag && (col->isTrigger || !triggersOnly))
      out.push_back(col);
  for (md::SceneObject* child : o.children()) collidersTagged(*child, tag, triggersOnly, out);
}

// What one run of the scene may hold: its objects, the templates its components copy for
// sure, and one choice among templates that a component picks from (the spawned vehicle).
struct View {
  // Borrowed pointers into the CheckedScene, which must outlive the view. The scene's own objects
  // come first and templates are appended, an order that `own` depends on.
  std::vector<md::SceneObject*> objects;
  std::size_t own = 0;  // the first `own` objects are the scene's
  std::string spawned;  // the template chosen, or empty
};

// Template names set in each component's template fields, one list per component.
std::vector<std::vector<std::string>> templateChoices(const std::vector<md::SceneObject*>& objects) {
  // Lists are kept apart because their length carries the meaning: a component with one template
  // set copies it for sure, one with several picks among them.
  std::vector<std::vector<std::string>> out;
  for (md::SceneObject* o : objects)
    for (const auto& c : o->components()) {
      std::vector<std::string> names;
      for (const md::FieldInfo& f : c->type().fields()) {
        // Fields of other kinds and fields without a getter are passed over; a template reference
        // that is not set is dropped below.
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
  // Each name enters once, which also ends the recursion when two templates copy each other.
  if (!added.insert(name).second) return;
  auto it = built.templates.find(name);
  if (it == built.templates.end()) return;
  std::vector<md::SceneObject*> copy;
  flatten(*it->second, copy);
  // Nothing is cloned: the template's own objects are listed, so different views can hold the same
  // pointers.
  view.objects.insert(view.objects.end(), copy.begin(), copy.end());
  // Only certain copies are followed. A component inside a template that chooses among several
  // adds none of them.
  for (const auto& names : templateChoices(copy))
    if (names.size() == 1) addTemplate(built, names.front(), view, added);
}

// Builds the certain part once, then one view for each single choice. Choices of different
// components are not combined: one component with eight templates and another with two give ten
// views, not sixteen.
std::vector<View> viewsOf(const md::CheckedScene& built) {
  View base;
  base.objects = built.objects;
  base.own = base.objects.size();
  std::set<std::string> added;
  std::vector<std::vector<std::string>> alternatives;
  for (auto& names : templateChoices(built.objects)) {
    if (names.size() == 1)
      addTemplate(built, names.front(), base, added);
    else
      alternatives.push_back(std::move(names));
  }
  // At least one view always comes back, since a list in `alternatives` holds two names or more;
  // scene() relies on this when it takes views.front().
  if (alternatives.empty()) return {base};
  std::vector<View> views;
  for (const auto& names : alternatives)
    for (const std::string& choice : names) {
      View v = base;
      // Each choice starts from its own copy of the set, or a template reached through one choice
      // would be missing from the views of the next.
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
  // Stops at `own`, so templates never count as scenery and the probe is the same for every view.
  for (std::size_t i = 0; i < view.own; ++i) {
    md::SceneObject* o = view.objects[i];
    if (!shownAtStart(*o)) continue;
    bool moving = false;
    // Parents are searched too, because a collider below a rigid body moves along with it.
    for (const md::SceneObject* p = o; p && !moving; p = p->parent()) moving = p->get<md::RigidBody>() != nullptr;
    if (moving) continue;
    for (const auto& c : o->components())
      if (auto* col = dynamic_cast<md::Collider*>(c.get()); col && !col->isTrigger && col->enabled()) probe.add(*col);
  }
}

// Why a vehicle cannot meet this trigger, or empty when it can.
std::string unreachable(const md::Collider& trigger, const md::StaticProbe& probe) {
  const md::Bounds box = md::worldBounds(trigger);
  const md::Vec3 centre = (box.min + box.max) * 0.5f;
  // Comes before the cast, so that the cast starts from a point outside the solids in the probe.
  if (const md::Collider* wall = probe.containing(centre))
    return "its trigger's centre " + point(centre) + " lies inside the solid collider of '" + wall->object().path() +
           "'";
  const auto ground = probe.cast(centre, centre - md::Vec3(0, kGroundSearch, 0));
  if (!ground)
    return "nothing solid lies under its trigger's centre " + point(centre) + ": no vehicle gets there";
  // The cast starts at the centre, but the gap counts from the bottom of the box: a box from y = 2
  // to y = 4 over ground at y = 0 has a gap of 2, not 3. Ground that cuts through the lower half
  // gives a negative gap, which passes.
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

// The first object of the view that carries `type`, or null.
md::SceneObject* carrierOf(const View& view, const std::string& type) {
  // Hidden carriers count as well. The order of the view means that one in the scene itself is
  // named before one in a template.
  for (md::SceneObject* o : view.objects)
    if (carries(*o, type)) return o;
  return nullptr;
}

bool holdsTagged(const View& view, const ContractNeed& n) {
  if (n.whenTagged.empty()) return true;
  // Without a range both ends are 0, so the loop runs once and compares the bare tag. With a range
  // a single match such as coin12 is enough.
  const int first = n.whenFirst ? n.whenFirst : 0, last = n.whenFirst ? n.whenLast : 0;
  for (int k = first; k <= last; ++k) {
    const std::string t = n.whenFirst ? n.whenTagged + std::to_string(k) : n.whenTagged;
    for (md::SceneObject* o : view.objects)
      if (o->tag() == t) return true;
  }
  return false;
}

}  // namespace

const std::vector<ContractNeed>& sceneContract() {
  // Built on the first call and kept for the rest of the program, so the reference handed out
  // stays valid.
  static const std::vector<ContractNeed> contract = makeContract();
  return contract;
}

const std::vector<ReachableCarrier>& reachableCarriers() {
  static const std::vector<ReachableCarrier> carriers = {{"Coincash", "pickup coins"}};
  return carriers;
}

// Checks one scene in all its views and throws md::LoadError at the first fault. The result of
// scene 0 is kept in holderKept_ for the calls that follow, so the order of calls matters.
void ContractCheck::scene(int index, int count, const std::string& file, const md::CheckedScene& built) {
  // A build list of another length skips the needs tied to scene numbers, as those numbers mean
  // something only in the game's own list.
  const bool gameList = count == kGameScenes;
  if (index == 0) {
    // Cleared at scene 0 so that a second pass over a build list does not inherit the holder of
    // the first.
    holderKept_ = false;
    for (md::SceneObject* o : built.objects)
      if (o->name() == kHolder && carries(*o, kHolder) && shownAtStart(*o)) holderKept_ = true;
  }
  const std::vector<View> views = viewsOf(built);
  // The scenery is the scene's own in every view, so each trigger is probed once.
  md::StaticProbe probe;
  addScenery(views.front(), probe);
  std::set<const md::Collider*> probed;
  for (const View& view : views) {
    const std::string where = file + ": " + (view.spawned.empty() ? "" : "with '" + view.spawned + "' spawned, ");
    // Always throws, and the code below counts on it: found.front() would be undefined if
    // execution went on after a "no ..." fault.
    auto fail = [&](const std::string& what) { throw md::LoadError(where + what); };
    auto checkTrigger = [&](md::SceneObject& o, md::Collider& trigger) {
      // The set spans all views and needs. The trigger of Load1, for one, can be reached through
      // the need of scene 4 and again through LoadWatermelon, in every view.
      if (!probed.insert(&trigger).second) return;
      const std::string why = unreachable(trigger, probe);
      if (!why.empty()) fail("object '" + o.path() + "': " + why);
    };

    for (const ContractNeed& n : sceneContract()) {
      std::string who;  // who looks it up, for messages
      if (n.by.empty()) {
        if (!gameList || std::find(n.scenes.begin(), n.scenes.end(), index) == n.scenes.end()) continue;
        who = "the scene needs it";
      } else {
        md::SceneObject* carrier = carrierOf(view, n.by);
        // A component's need is dropped when this view has no such component or its tag condition
        // does not hold, so a need may apply with one vehicle spawned and not with another.
        if (!carrier || !holdsTagged(view, n)) continue;
        who = n.by + " on '" + carrier->path() + "' looks it up";
      }
      const bool numbered = n.first != 0;
      // An unnumbered need makes one pass with k = 0, and its suffix stays empty.
      for (int k = numbered ? n.first : 0; k <= (numbered ? n.last : 0); ++k) {
        const std::string word = numbered ? n.word + std::to_string(k) : n.word;
        const std::string suffix = numbered ? std::to_string(k) : "";
        const std::string what =
            (n.lookup == Lookup::Name ? "object named " : "object tagged ") + quoted(word) + " (" + n.role + "; " + who + ")";
        std::vector<md::SceneObject*> found;
        // Hidden objects are collected too, so that a hidden object gets its own message instead
        // of "no object". They also count for `sole`: a shown and a hidden Tutorial are one too
        // many.
        for (md::SceneObject* o : view.objects)
          if ((n.lookup == Lookup::Name ? o->name() : o->tag()) == word) found.push_back(o);
        if (found.empty()) {
          if ((n.kept && holderKept_) || n.optional) continue;
          fail("no " + what);
        }
        if (n.sole && found.size() > 1)
          fail("more than one " + what + ": '" + found[0]->path() + "' and '" + found[1]->path() + "'");
        md::SceneObject* o = found.front();
        if (n.shown) {
          auto shown = std::find_if(found.begin(), found.end(), [](md::SceneObject* f) { return shownAtStart(*f); });
          if (shown == found.end())
            fail("object '" + o->path() + "' is hidden when the scene starts, but a lookup finds only shown objects: " +
                 what);
          // From here on the demands are put to the first shown match only; further matches,
          // allowed when `sole` is unset, are not examined.
          o = *shown;
        }
        for (const std::string& type : n.carries)
          if (!carries(*o, type)) fail("object '" + o->path() + "' carries no " + type + ": " + what);
        if (!n.tagged.empty() && o->tag() != n.tagged)
          fail("object '" + o->path() + "' is tagged " + quoted(o->tag()) + ", not " + quoted(n.tagged) + ": " + what);
        // When both tags are set the trigger tag wins, and the search is then limited to triggers.
        const std::string& shapeTag = !n.triggerTag.empty() ? n.triggerTag : n.colliderTag;
        if (shapeTag.empty()) continue;
        std::vector<md::Collider*> shapes;
        collidersTagged(*o, shapeTag + suffix, !n.triggerTag.empty(), shapes);
        if (shapes.empty())
          fail("object '" + o->path() + "' has no " + (n.triggerTag.empty() ? "collider" : "trigger collider") +
               " tagged " + quoted(shapeTag + suffix) + " on it or below it: " + what);
        if (!n.reachable) continue;
        // Only the scene's own objects are probed for reach; for a match inside a template the
        // check ends with the tagged collider.
        const bool ownObject =
            std::find(view.objects.begin(), view.objects.begin() + static_cast<long>(view.own), o) !=
            view.objects.begin() + static_cast<long>(view.own);
        if (ownObject)
          for (md::Collider* t : shapes) checkTrigger(t->object(), *t);
      }
    }

    // Runs for build lists of any length. Only triggers on the carrying object itself are taken,
    // not those below it.
    for (const ReachableCarrier& r : reachableCarriers())
      for (std::size_t i = 0; i < view.own; ++i) {
        md::SceneObject* o = view.objects[i];
        if (!carries(*o, r.type) || !shownAtStart(*o)) continue;
        for (const auto& c : o->components())
          if (auto* col = dynamic_cast<md::Collider*>(c.get()); col && col->isTrigger) checkTrigger(*o, *col);
      }
  }
}

// -- the table ----------------------------------------------------------------------------

namespace {

const char* sceneLabel(int index) {
  // Indexed by scene number, so the order has to agree with the numbers given to `scenes` in
  // makeContract().
  static const char* labels[] = {"main menu",    "car selection", "level selection", "police chase", "free driving",
                                 "level 1",      "level 2",       "level 3",         "level 4",      "level 5"};
  return index >= 0 && index < 10 ? labels[index] : "?";
}

std::string words(const ContractNeed& n) {
  // A range is printed by its two ends, `Coin1` … `Coin30`, and a need without one by its bare
  // word.
  if (n.first == 0) return "`" + n.word + "`";
  return "`" + n.word + std::to_string(n.first) + "` … `" + n.word + std::to_string(n.last) + "`";
}

std::string demands(const ContractNeed& n) {
  std::vector<std::string> parts;
  if (n.shown) parts.push_back("shown at start");
  if (n.sole) parts.push_back("only one");
  for (const std::string& c : n.carries) parts.push_back("carries `" + c + "`");
  if (!n.tagged.empty()) parts.push_back("tagged `" + n.tagged + "`");
  // Tag and word are compared without their numbers: Load with Load reads "tagged the same", while
  // Coin with coin differs in case and is printed as `coinN`.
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

void writeSceneContract(std::ostream& out) {
  // The scene count and the reach height come from the constants. Other facts in this text, such
  // as the eight vehicles and the holder's name, are written out and must be changed by hand along
  // with the table.
  out << "# Scene contract\n\n"
         "The names and tags that components look up while the game runs, and so what each scene\n"
         "must hold. `melondrive check-scenes` checks every scene of the build list against these\n"
         "tables after building it (no component runs), and stops at the first fault with a message\n"
         "naming the scene file and the object. This file is written by `melondrive scene-contract`\n"
         "from the table in `app/scene_contract.cpp`; a test fails when it is out of date.\n\n"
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
  // The table is walked twice, split by whether `by` is empty, so each need lands in exactly one
  // of the two lists and keeps its order from makeContract().
  for (const ContractNeed& n : sceneContract()) {
    if (!n.by.empty()) continue;
    std::string scenes;
    for (int s : n.scenes) scenes += (scenes.empty() ? "" : ", ") + std::to_string(s) + " " + sceneLabel(s);
    out << "| " << scenes << " | " << words(n) << " | " << (n.lookup == Lookup::Name ? "name" : "tag") << " | "
        << demands(n) << " | " << n.role << " |\n";
  }
  out << "\n## What components look up\n\n"
         "Each row applies to every scene that holds the component (with the spawned vehicle and\n"
         "the templates it copies counted in), and only when the condition holds.\n\n"
         "| Component | Name or tag | Kind | Must be | What it is |\n|---|---|---|---|---|\n";
  for (const ContractNeed& n : sceneContract()) {
    if (n.by.empty()) continue;
    out << "| `" << n.by << "`" << (n.whenText.empty() ? "" : " " + n.whenText) << " | " << words(n) << " | "
        << (n.lookup == Lookup::Name ? "name" : "tag") << " | " << demands(n) << " | " << n.role << " |\n";
  }
  out << "\n## Reachable wherever they are\n\n"
         "The triggers of every shown object carrying one of these components must be reachable:\n\n";
  for (const ReachableCarrier& r : reachableCarriers()) out << "- `" << r.type << "`: " << r.role << "\n";
}

int sceneContractDoc(const std::string& checkFile, std::ostream& out, std::ostream& err) {
  // The document is built whole in memory, because printOrCheck() takes it as one string; its
  // result is passed on unchanged.
  std::ostringstream text;
  writeSceneContract(text);
  return printOrCheck(text.str(), checkFile, "the scene contract", "melondrive scene-contract", out, err);
}

}  // namespace app
