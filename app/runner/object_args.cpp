/*
 * Resolves the OBJECT argument of a scenario line to a single object in the world. The prefix
 * chooses the route: a tag is looked up by the world, type and field forms go through the
 * components of a registered type, and other text is walked as a path. The path and type searches,
 * and the search for a field's holder, skip objects being removed. A lookup that finds nothing
 * throws ScriptError, so callers receive a reference and need no null check.
 */
#include "app/runner/object_args.h"

#include <algorithm>
#include <vector>

#include "app/runner/script_error.h"

namespace app {

namespace {
// An object whose removal is already requested is on its way out, not something to act on.
bool live(const md::SceneObject& o) {
  // Walks up to the root because a request on a parent covers its children, whose own flags may
  // still be clear.
  for (const md::SceneObject* p = &o; p; p = p->parent())
    if (p->removalRequested()) return false;
  return true;
}

// Keeps empty parts so byPath can reject them: "A/B" gives A and B, while "A/" gives A and an
// empty part. There is at least one part even for empty input, which makes parts[0] valid.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

md::SceneObject& byPath(const md::World& world, const std::string& path) {
  const auto parts = splitPath(path);
  if (std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); }))
    throw ScriptError("'" + path + "' is not an object name or path A/B");
  std::vector<md::SceneObject*> found;
  for (md::SceneObject* o : world.objectsNamed(parts[0]))
    if (live(*o)) found.push_back(o);
  // Carries every candidate down a level and judges uniqueness only at the end. With two objects
  // named A of which one has a child B, "A" is ambiguous but "A/B" resolves.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::vector<md::SceneObject*> next;
    for (md::SceneObject* o : found)
      for (md::SceneObject* c : o->children())
        if (c->name() == parts[i] && live(*c)) next.push_back(c);
    found = std::move(next);
  }
  if (found.empty()) throw ScriptError("no object named '" + path + "'");
  if (found.size() > 1)
    throw ScriptError("'" + path + "' is ambiguous: " + std::to_string(found.size()) + " objects have that name");
  return *found.front();
}

md::SceneObject& byType(const md::World& world, const std::string& typeName) {
  const md::TypeInfo& type = requireType(world, typeName);
  std::vector<md::SceneObject*> carriers;
  for (md::Component* c : world.componentsOf(type)) {
    md::SceneObject* o = &c->object();
    // An object carrying two components of the type is listed once, so it does not count as
    // ambiguous; soleComponent counts components and would refuse it.
    if (live(*o) && std::find(carriers.begin(), carriers.end(), o) == carriers.end()) carriers.push_back(o);
  }
  if (carriers.empty()) throw ScriptError("no object carries a " + type.name());
  if (carriers.size() > 1)
    throw ScriptError("type:" + typeName + " is ambiguous: " + std::to_string(carriers.size()) + " objects carry a " +
                      type.name());
  return *carriers.front();
}

md::SceneObject& byField(const md::World& world, const std::string& member) {
  const auto dot = member.find('.');
  // Both sides of the first dot must be non-empty: "Door." has its dot at 4 and size 5, so it is
  // refused.
  if (dot == std::string::npos || dot == 0 || dot + 1 == member.size())
    throw ScriptError("'field:" + member + "' must be written field:Type.Field");
  const md::TypeInfo& type = requireType(world, member.substr(0, dot));
  const md::FieldInfo* field = type.field(member.substr(dot + 1));
  if (!field) throw ScriptError(type.name() + " has no field '" + member.substr(dot + 1) + "'");
  // Checked before the value is read, so one of the two get_if tests below applies.
  if (field->kind != md::FieldKind::Object && field->kind != md::FieldKind::Component)
    throw ScriptError(member + " is not a reference to an object or component");
  md::Component& holder = soleComponent(world, type);
  const md::FieldValue value = field->get(holder);
  md::SceneObject* target = nullptr;
  if (const auto* o = std::get_if<md::SceneObject*>(&value)) target = *o;
  if (const auto* c = std::get_if<md::Component*>(&value)) target = *c ? &(*c)->object() : nullptr;
  if (!target) throw ScriptError(member + " on '" + holder.object().path() + "' refers to nothing");
  return *target;
}
}  // namespace

const md::TypeInfo& requireType(const md::World& world, const std::string& name) {
  const md::TypeInfo* type = world.registry().find(name);
  if (!type) throw ScriptError("unknown component type '" + name + "'");
  return *type;
}

md::Component& soleComponent(const md::World& world, const md::TypeInfo& type) {
  std::vector<md::Component*> found;
  for (md::Component* c : world.componentsOf(type))
    if (live(c->object())) found.push_back(c);
  if (found.empty()) throw ScriptError("there is no " + type.name());
  if (found.size() > 1)
    throw ScriptError("there are " + std::to_string(found.size()) + " " + type.name() + " components, not one");
  return *found.front();
}

bool isSelector(const std::string& arg) {
  // rfind from position 0 can match only at the start, making this a prefix test. The prefixes
  // must stay in step with resolveObject, since fieldEquals uses this to choose between lookup and
  // name match.
  return arg.rfind("tag:", 0) == 0 || arg.rfind("type:", 0) == 0 || arg.rfind("field:", 0) == 0;
}

md::SceneObject& resolveObject(const md::World& world, const std::string& arg) {
  if (arg.rfind("tag:", 0) == 0) {
    // The substr offsets here and below are the prefix lengths: 4, 5 and 6.
    md::SceneObject* o = world.findWithTag(arg.substr(4));
    if (!o) throw ScriptError("no shown object has tag '" + arg.substr(4) + "'");
    return *o;
  }
  if (arg.rfind("type:", 0) == 0) return byType(world, arg.substr(5));
  if (arg.rfind("field:", 0) == 0) return byField(world, arg.substr(6));
  return byPath(world, arg);
}

std::string describeObject(const std::string& arg, const md::SceneObject& object) {
  const std::string path = object.path();
  return path == arg ? arg : arg + " (" + path + ")";
}

}  // namespace app
