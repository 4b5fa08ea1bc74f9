/*
 * Turns scenario text into typed field values, compares live values with text, and prints values
 * back. Parsing and comparing switch on the field's declared kind, while printing dispatches on
 * the alternative the variant holds. References differ by direction: parsing resolves text to one
 * object through resolveObject, but comparing takes a plain name or path as a match on the target,
 * with no lookup. The word none stands for an empty reference throughout, and kinds a direction
 * cannot handle end in a ScriptError.
 */
#include "app/runner/field_values.h"

#include "app/runner/object_args.h"
#include "app/runner/script_error.h"
#include "app/runner/values.h"
#include "platform/core/object.h"

namespace app {

namespace {
constexpr const char* kNone = "none";

// What a reference field points at, as an object (a component reference: its object).
const md::SceneObject* referredObject(const md::FieldValue& v) {
  if (const auto* o = std::get_if<md::SceneObject*>(&v)) return *o;
  // The held pointer may itself be null, so it is tested before object() is called; an empty
  // component reference then looks the same to fieldEquals as an empty object reference.
  if (const auto* c = std::get_if<md::Component*>(&v)) return *c ? &(*c)->object() : nullptr;
  return nullptr;
}

// Being noreturn lets parseFieldValue and fieldEquals end with this call and no return value after
// their switches.
[[noreturn]] void unsupported(const md::FieldInfo& field) {
  throw ScriptError("field '" + field.name + "' holds " + md::describeKind(field.kind) +
                    ", which scenarios cannot use");
}

// An int32_t converts to double exactly, so whole numbers need no tolerance: 3 against an expected
// 3.5 is simply unequal, not an error.
bool numberEquals(double actual, const std::string& expected, bool whole) {
  const double e = parseNumber(expected);
  return whole ? actual == e : near(actual, e, kNumberTolerance);
}
}  // namespace

md::FieldValue parseFieldValue(const md::World& world, const md::FieldInfo& field, const std::string& text) {
  switch (field.kind) {
    case md::FieldKind::Int: return parseInt(text);
    case md::FieldKind::Float: return parseFloat(text);
    case md::FieldKind::Bool: return parseBool(text);
    case md::FieldKind::String: return text;
    case md::FieldKind::Vec2: return parseVec2(text);
    case md::FieldKind::Vec3: return parseVec3(text);
    case md::FieldKind::Color: return parseColor(text);
    case md::FieldKind::Object:
      // A bare nullptr would not say which of the variant's pointer alternatives to hold; the cast
      // settles it, and referredObject and formatFieldValue depend on that choice.
      if (text == kNone) return static_cast<md::SceneObject*>(nullptr);
      return &resolveObject(world, text);
    case md::FieldKind::Component: {
      if (text == kNone) return static_cast<md::Component*>(nullptr);
      md::SceneObject& target = resolveObject(world, text);
      // The text names an object, and the field's own pick chooses the component on it. A missing
      // pick and a null result give the same error, so a null component is returned only for none.
      md::Component* c = field.pick ? field.pick(target) : nullptr;
      if (!c) throw ScriptError("'" + target.path() + "' carries no " + md::targetTypeName(world.registry(), field));
      return c;
    }
    case md::FieldKind::Material: {
      if (text == kNone) return static_cast<md::Material*>(nullptr);
      md::Material* m = world.findMaterial(text);
      if (!m) throw ScriptError("no material named '" + text + "'");
      return m;
    }
    // Template fields can be compared by fieldEquals but not set from text, so they share the
    // error path with Custom.
    case md::FieldKind::Template:
    case md::FieldKind::Custom: break;
  }
  unsupported(field);
}

bool fieldEquals(const md::World& world, const md::FieldInfo& field, const md::FieldValue& actual,
                 const std::string& expected) {
  switch (field.kind) {
    // std::get throws when the variant holds another alternative, so `actual` must be a value read
    // from this same field.
    case md::FieldKind::Int: return numberEquals(std::get<int32_t>(actual), expected, true);
    case md::FieldKind::Float: return numberEquals(std::get<float>(actual), expected, false);
    case md::FieldKind::Bool: return std::get<bool>(actual) == parseBool(expected);
    case md::FieldKind::String: return std::get<std::string>(actual) == expected;
    case md::FieldKind::Vec2: {
      const md::Vec2 a = std::get<md::Vec2>(actual), e = parseVec2(expected);
      return near(a.x, e.x, kNumberTolerance) && near(a.y, e.y, kNumberTolerance);
    }
    case md::FieldKind::Vec3: {
      const md::Vec3 a = std::get<md::Vec3>(actual), e = parseVec3(expected);
      return near(a.x, e.x, kNumberTolerance) && near(a.y, e.y, kNumberTolerance) && near(a.z, e.z, kNumberTolerance);
    }
    case md::FieldKind::Color: {
      const md::Color a = std::get<md::Color>(actual), e = parseColor(expected);
      return near(a.r, e.r, kNumberTolerance) && near(a.g, e.g, kNumberTolerance) &&
             near(a.b, e.b, kNumberTolerance) && near(a.a, e.a, kNumberTolerance);
    }
    case md::FieldKind::Object:
    case md::FieldKind::Component: {
      const md::SceneObject* target = referredObject(actual);
      if (expected == kNone) return target == nullptr;
      // An empty reference is a plain mismatch, decided before `expected` is looked up.
      if (!target) return false;
      // The prefixed forms pick one object; a plain name only has to match.
      if (isSelector(expected)) return target == &resolveObject(world, expected);
      return target->name() == expected || target->path() == expected;
    }
    case md::FieldKind::Template: {
      const auto& t = std::get<md::TemplateRef>(actual);
      return expected == kNone ? !t : t && t->name() == expected;
    }
    case md::FieldKind::Material: {
      const md::Material* m = std::get<md::Material*>(actual);
      // The null test guards the name access, so an empty reference against a named material gives
      // false.
      return expected == kNone ? !m : m && m->name == expected;
    }
    case md::FieldKind::Custom: break;
  }
  unsupported(field);
}

// std::visit picks the overload by the held type. A new raw pointer alternative would need its own
// overload here, since it would otherwise convert to bool and print as one.
std::string formatFieldValue(const md::FieldValue& value) {
  struct Formatter {
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return formatNumber(v); }
    std::string operator()(bool v) const { return formatBool(v); }
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
    std::string operator()(const md::Vec2& v) const { return formatVec2(v); }
    std::string operator()(const md::Vec3& v) const { return formatVec3(v); }
    std::string operator()(const md::Color& v) const { return formatColor(v); }
    std::string operator()(md::SceneObject* v) const { return v ? v->path() : kNone; }
    std::string operator()(md::Component* v) const { return v ? v->object().path() : kNone; }
    std::string operator()(const md::TemplateRef& v) const { return v ? v->name() : kNone; }
    std::string operator()(md::Material* v) const { return v ? v->name : kNone; }
  };
  return std::visit(Formatter{}, value);
}

}  // namespace app
