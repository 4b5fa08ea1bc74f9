/*
 * Finds registered component types, their fields and their operations by name, makes components
 * from them and checks the values they hold. TypeRegistry::find leads to a TypeInfo, whose
 * create() gives a component tied to that type; once its fields are set, validate() returns the
 * first problem or an empty string. Lookups answer null for an unknown name, while callOperation
 * raises a Fault for a missing operation.
 */
#include "platform/core/registry.h"

#include <sstream>

#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace md {

const char* describeKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int: return "a whole number";
    case FieldKind::Float: return "a number";
    case FieldKind::Bool: return "true or false";
    case FieldKind::String: return "a string";
    case FieldKind::Vec2: return "a vector [x, y]";
    case FieldKind::Vec3: return "a vector [x, y, z]";
    case FieldKind::Color: return "a colour [r, g, b, a]";
    case FieldKind::Object: return "an object name";
    case FieldKind::Component: return "the name of an object carrying the component";
    case FieldKind::Template: return "a template name";
    case FieldKind::Material: return "a material name";
    case FieldKind::Custom: return "a structured value";
  }
  return "a value";
}

std::string targetTypeName(const TypeRegistry& registry, const FieldInfo& field) {
  // A field declared through reference() has plain Component as its C++ type, so only the stored
  // name says what it wants.
  if (!field.targetName.empty()) return field.targetName;
  const TypeInfo* t = registry.find(field.targetType);
  return t ? t->name() : std::string("component of the field's type");
}

void callOperation(Component& target, std::string_view op) {
  const Operation* operation = target.type().operation(op);
  if (!operation)
    throw Fault(target.typeName() + " on '" + target.object().path() + "' has no operation '" + std::string(op) + "'");
  operation->call(target);
}

Component* componentOfTypeNamed(SceneObject& o, const std::string& typeName) {
  const TypeInfo* type = o.world().registry().find(typeName);
  return type ? o.get(*type) : nullptr;
}

namespace {
// The number as a scene file and a refusal write it: "0.1", "1500".
std::string shortNumber(double v) {
  std::ostringstream s;
  s << static_cast<float>(v);
  return s.str();
}
}  // namespace

std::string FieldInfo::meaning() const {
  if (!ranged) return doc;
  const std::string limits = shortNumber(lo) + " to " + shortNumber(hi);
  return doc.empty() ? limits : doc + ", " + limits;
}

std::string inRange(const std::string& field, float value, float lo, float hi) {
  // Written as the passing case: both comparisons are false for NaN, which therefore falls through
  // to the refusal.
  if (value >= lo && value <= hi) return {};
  std::ostringstream s;
  s << "field '" << field << "' must be " << lo << " to " << hi << ", not " << value;
  return s.str();
}

std::string FieldInfo::rangeProblem(Component& c) const {
  if (!ranged || !get) return {};
  const FieldValue v = get(c);
  // The limits are narrowed to float like the value. Compared as doubles, a field holding 0.1f
  // would lie just above an upper limit of 0.1 and be refused.
  if (const float* f = std::get_if<float>(&v))
    return inRange(name, *f, static_cast<float>(lo), static_cast<float>(hi));
  if (const int32_t* i = std::get_if<int32_t>(&v))
    return inRange(name, static_cast<float>(*i), static_cast<float>(lo), static_cast<float>(hi));
  return {};
}

std::string TypeInfo::validate(const Component& c) const {
  // Getters take a non-const Component because they share their accessor with the setters, hence
  // the cast.
  for (const FieldInfo& f : fields_)
    if (std::string problem = f.rangeProblem(const_cast<Component&>(c)); !problem.empty()) return problem;
  // Runs only when every range has passed, so a type's own check can rely on its ranged fields
  // being within limits.
  return validate_ ? validate_(c) : std::string();
}

std::unique_ptr<Component> TypeInfo::create() const {
  std::unique_ptr<Component> c = factory_();
  c->type_ = this;
  // Reference fields receive a pointer to the name stored in fields_, not a copy, so that list
  // must not change while components of this type exist.
  for (const FieldInfo& f : fields_)
    if (f.label) f.label(*c, &f.name);
  return c;
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
  for (const FieldInfo& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const Operation* TypeInfo::operation(std::string_view name) const {
  for (const Operation& o : operations_)
    if (o.name == name) return &o;
  return nullptr;
}

const DragOperation* TypeInfo::dragOperation(std::string_view name) const {
  for (const DragOperation& o : dragOperations_)
    if (o.name == name) return &o;
  return nullptr;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index cppType) const {
  // add() fills this map with emplace, which keeps the first entry, so a class registered as a
  // family is found as its first member.
  auto it = byCpp_.find(cppType);
  return it == byCpp_.end() ? nullptr : it->second;
}

}  // namespace md
