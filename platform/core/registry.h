// The component registry: each component type registers under its name a factory, the
// fields that scene files and scenarios may set, and its named no-argument operations.
// A family of like types (ColorChanger1 ... ColorChanger8) is one C++ class registered
// once per name with a variant number the instances can read (addFamily); numbered fields
// and operations are declared once for the whole run of numbers (fields, ops).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/lookup.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace md {

class SceneObject;
class TypeRegistry;

enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Color, Object, Component, Template, Material, Custom };

/// Human name of a field kind, for messages ("a whole number", ...).
const char* describeKind(FieldKind kind);

/// Empty when lo <= value <= hi (compared as floats, as number fields hold them); otherwise
/// the refusal "field 'radius' must be 0.1 to 1.5, not 3" (NaN is refused). For a range
/// that depends on another field; a fixed one is declared with TypeBuilder::range.
std::string inRange(const std::string& field, float value, float lo, float hi);

/// A field value on its way in or out of a component.
using FieldValue = std::variant<int32_t, float, bool, std::string, Vec2, Vec3, Color, SceneObject*, Component*,
                                TemplateRef, Material*>;

/// Looks up what a reference names while a scene or template is being built.
class Resolver {
 public:
  virtual ~Resolver() = default;
  /// The one object with this name; a LoadError when there is none or more than one.
  virtual SceneObject& object(const std::string& name) = 0;
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  /// What the field means, its unit and limits, given at registration (docs/components.md).
  std::string doc;
  /// Number fields declared with TypeBuilder::range: the least and greatest value a scene may give.
  bool ranged = false;
  double lo = 0, hi = 0;
  /// The doc text with the range, when there is one, said after it: "metres, 0.1 to 1.5".
  std::string meaning() const;
  /// Empty when the field holds a value within its range (or has none); otherwise the reason,
  /// worded as every refusal is: "field 'radius' must be 0.1 to 1.5, not 3" (NaN is refused).
  std::string rangeProblem(Component& c) const;
  /// Component references: the C++ class the target must be (named through the registry in messages).
  std::type_index targetType = typeid(void);
  /// Component references declared by registered type name (TypeBuilder::reference): that name.
  std::string targetName;
  std::function<void(Component&, const FieldValue&)> set;
  std::function<FieldValue(Component&)> get;
  /// Component references: the component of the right type on an object, or null.
  std::function<Component*(SceneObject&)> pick;
  /// Custom fields: applies a scene-file value; throws LoadError with the reason.
  std::function<void(Component&, const nlohmann::json&, Resolver&)> applyJson;
  /// Labels reference fields so an empty one names itself when used.
  std::function<void(Component&, const std::string*)> label;
};

struct Operation {
  std::string name;
  std::function<void(Component&)> call;
  /// What the operation does, given at registration.
  std::string doc;
};

/// A named operation that takes a drag (the pointer's movement): what a drag area hands
/// each drag on it to.
struct DragOperation {
  std::string name;
  std::function<void(Component&, const DragEvent&)> call;
  /// What the operation does with a drag, given at registration.
  std::string doc;
};

/// What a component reference field must point at, for messages: "Money", "ColorChanger3".
std::string targetTypeName(const TypeRegistry& registry, const FieldInfo& field);
/// Calls the operation `op` of `target` by name; a Fault naming the type and object when the
/// type has none. This is how one subsystem calls another's operations without its classes.
void callOperation(Component& target, std::string_view op);
/// The first component of `o` registered as `typeName`, or null (also when no such type exists).
Component* componentOfTypeNamed(SceneObject& o, const std::string& typeName);

class TypeInfo {
 public:
  /// The registered name, e.g. "Money".
  const std::string& name() const { return name_; }
  /// The variant number given at registration (family members: 1..N; otherwise 0).
  int variant() const { return variant_; }
  /// A new, unattached component of this type.
  std::unique_ptr<Component> create() const;
  /// The field with this name, or null.
  const FieldInfo* field(std::string_view name) const;
  /// The operation with this name, or null.
  const Operation* operation(std::string_view name) const;
  /// The drag operation with this name, or null.
  const DragOperation* dragOperation(std::string_view name) const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<Operation>& operations() const { return operations_; }
  const std::vector<DragOperation>& dragOperations() const { return dragOperations_; }
  /// The objects the component looks up while the game runs (the scene contract).
  const std::vector<Lookup>& lookups() const { return lookups_; }
  /// When set: what the component is, whose own triggers must lie where a vehicle gets.
  const std::string& reachableTriggers() const { return reachableTriggers_; }
  uint32_t hooks() const { return hooks_; }
  /// What the component is for, given at registration.
  const std::string& about() const { return about_; }
  /// Checks a component built from scene data: each ranged field in declaration order, then
  /// the type's own check; empty when it is sound.
  std::string validate(const Component& c) const;
  std::type_index cppType() const { return cppType_; }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;
  explicit TypeInfo(std::type_index t) : cppType_(t) {}

  std::string name_;
  std::string about_;
  int variant_ = 0;
  uint32_t hooks_ = 0;
  std::type_index cppType_;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<FieldInfo> fields_;
  std::vector<Operation> operations_;
  std::vector<DragOperation> dragOperations_;
  std::vector<Lookup> lookups_;
  std::string reachableTriggers_;
  std::function<std::string(const Component&)> validate_;
};

template <class T>
constexpr uint32_t hooksOf() {
  uint32_t h = 0;
  // A hook T does not override still names Component's own member.
  if constexpr (!std::is_same_v<decltype(&T::onStart), void (Component::*)()>) h |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) h |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onBeforePhysics), void (Component::*)()>) h |= kHookBeforePhysics;
  return h;
}

template <class M>
struct FieldTraits;
template <> struct FieldTraits<int32_t> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldTraits<Vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldTraits<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldTraits<ObjectRef> { static constexpr FieldKind kind = FieldKind::Object; };
template <> struct FieldTraits<TemplateRef> { static constexpr FieldKind kind = FieldKind::Template; };
template <> struct FieldTraits<Material*> { static constexpr FieldKind kind = FieldKind::Material; };
template <class C> struct FieldTraits<ComponentRef<C>> { static constexpr FieldKind kind = FieldKind::Component; };

/// Declares the fields and operations of component type T; used inside T::describe.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  /// The name being registered (family members differ only in this and the variant).
  const std::string& name() const { return info_.name_; }
  int variant() const { return info_.variant_; }
  /// The type as declared so far (to check a table of field names against it).
  const TypeInfo& declared() const { return info_; }

  /// Says what the component is for (one line, for docs/components.md).
  TypeBuilder& about(std::string text) {
    info_.about_ = std::move(text);
    return *this;
  }
  /// Documents the field or operation declared just before (every member of a family
  /// declared by one fields() or ops()): meaning, unit, limits. The default is read from a
  /// new component, so it is never restated by hand.
  TypeBuilder& doc(const std::string& text) {
    if (lastWasDragOp_) {
      if (!info_.dragOperations_.empty()) info_.dragOperations_.back().doc = text;
    } else if (lastWasOp_) {
      for (std::size_t i = runStart_; i < info_.operations_.size(); ++i) info_.operations_[i].doc = text;
    } else {
      for (std::size_t i = runStart_; i < info_.fields_.size(); ++i) info_.fields_[i].doc = text;
    }
    return *this;
  }

  /// Limits the number field declared just before (every member of a family declared by one
  /// fields()) to lo..hi: the check that refuses a scene's value outside it and the range
  /// said in docs/components.md both come from here.
  TypeBuilder& range(double lo, double hi) {
    for (std::size_t i = runStart_; i < info_.fields_.size(); ++i) {
      FieldInfo& f = info_.fields_[i];
      if (f.kind != FieldKind::Float && f.kind != FieldKind::Int)
        throw std::logic_error("range on field '" + f.name + "', which holds no number");
      f.ranged = true;
      f.lo = lo;
      f.hi = hi;
    }
    return *this;
  }

  /// A field stored in a member of T.
  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    return field<M>(std::move(name), [member](T& c) -> M& { return c.*member; });
  }
  /// A field reached through an accessor (used for array members such as Vehicle[i]).
  template <class M, class F>
  TypeBuilder& field(std::string name, F access) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<M>::kind;
    if constexpr (std::is_same_v<M, ObjectRef>) {
      f.set = [access](Component& c, const FieldValue& v) { access(static_cast<T&>(c)) = std::get<SceneObject*>(v); };
      f.get = [access](Component& c) -> FieldValue { return access(static_cast<T&>(c)).get(); };
      f.label = [access](Component& c, const std::string* l) { access(static_cast<T&>(c)).setLabel(l); };
    } else if constexpr (FieldTraits<M>::kind == FieldKind::Component) {
      using Target = std::remove_pointer_t<decltype(std::declval<M>().get())>;
      f.targetType = typeid(Target);
      f.set = [access](Component& c, const FieldValue& v) {
        access(static_cast<T&>(c)) = dynamic_cast<Target*>(std::get<Component*>(v));
      };
      f.get = [access](Component& c) -> FieldValue { return static_cast<Component*>(access(static_cast<T&>(c)).get()); };
      f.pick = [](SceneObject& o) -> Component* { return objectGet<Target>(o); };
      f.label = [access](Component& c, const std::string* l) { access(static_cast<T&>(c)).setLabel(l); };
    } else {
      f.set = [access](Component& c, const FieldValue& v) { access(static_cast<T&>(c)) = std::get<M>(v); };
      f.get = [access](Component& c) -> FieldValue { return access(static_cast<T&>(c)); };
    }
    addField(std::move(f));
    return *this;
  }
  /// Fields "<prefix>N<suffix>" for every number N of a numbered member (Next2 ... Next8).
  template <class M, int First, int Last>
  TypeBuilder& fields(std::string_view prefix, Numbered<M, First, Last> T::*member, std::string_view suffix = {}) {
    const std::size_t start = info_.fields_.size();
    for (int n = First; n <= Last; ++n)
      field<M>(numbered(prefix, n, suffix), [member, n](T& c) -> M& { return (c.*member)[n]; });
    runStart_ = start;
    return *this;
  }
  /// A reference to a component of the registered type `typeName`, held without its class.
  TypeBuilder& reference(std::string name, std::string typeName,
                         std::function<ComponentRef<Component>&(T&)> access) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Component;
    f.targetType = typeid(Component);
    f.targetName = typeName;
    f.set = [access](Component& c, const FieldValue& v) { access(static_cast<T&>(c)) = std::get<Component*>(v); };
    f.get = [access](Component& c) -> FieldValue { return access(static_cast<T&>(c)).get(); };
    f.pick = [typeName](SceneObject& o) { return componentOfTypeNamed(o, typeName); };
    f.label = [access](Component& c, const std::string* l) { access(static_cast<T&>(c)).setLabel(l); };
    addField(std::move(f));
    return *this;
  }
  TypeBuilder& reference(std::string name, std::string typeName, ComponentRef<Component> T::*member) {
    return reference(std::move(name), std::move(typeName),
                     [member](T& c) -> ComponentRef<Component>& { return c.*member; });
  }
  /// A field with its own scene-file form (for example a button's list of actions).
  TypeBuilder& custom(std::string name, std::function<void(T&, const nlohmann::json&, Resolver&)> apply) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Custom;
    f.applyJson = [apply](Component& c, const nlohmann::json& j, Resolver& r) { apply(static_cast<T&>(c), j, r); };
    addField(std::move(f));
    return *this;
  }
  /// A named no-argument operation that controls and scenarios can call.
  TypeBuilder& op(std::string name, std::function<void(T&)> fn) {
    runStart_ = info_.operations_.size();
    info_.operations_.push_back({std::move(name), [fn](Component& c) { fn(static_cast<T&>(c)); }, {}});
    lastWasOp_ = true;
    lastWasDragOp_ = false;
    return *this;
  }
  /// A check run on every component built from a scene file once its fields are set; a
  /// non-empty answer refuses the file with that reason (e.g. "field 'mass' must not be negative").
  TypeBuilder& validate(std::function<std::string(const T&)> check) {
    info_.validate_ = [check](const Component& c) { return check(static_cast<const T&>(c)); };
    return *this;
  }
  /// Declares an object the component looks up while the game runs, and what it must be
  /// (docs/scene-contract.md); declared beside the code that looks it up.
  TypeBuilder& looksUp(Lookup lookup) {
    info_.lookups_.push_back(std::move(lookup));
    return *this;
  }
  /// Says that the triggers on this component's object must lie where a vehicle gets,
  /// wherever it stands (`role`: what it is, for docs/scene-contract.md).
  TypeBuilder& triggersMustBeReachable(std::string role) {
    info_.reachableTriggers_ = std::move(role);
    return *this;
  }
  /// A member function as a named operation.
  TypeBuilder& op(std::string name, void (T::*fn)()) {
    return op(std::move(name), [fn](T& c) { (c.*fn)(); });
  }
  /// A member function taking a drag as a named drag operation (bound by drag areas).
  TypeBuilder& dragOp(std::string name, void (T::*fn)(const DragEvent&)) {
    info_.dragOperations_.push_back(
        {std::move(name), [fn](Component& c, const DragEvent& e) { (static_cast<T&>(c).*fn)(e); }, {}});
    lastWasOp_ = false;
    lastWasDragOp_ = true;
    return *this;
  }
  /// Operations "<prefix>N<suffix>" for N from `first` to `last`, each calling fn with its N.
  TypeBuilder& ops(std::string_view prefix, int first, int last, std::string_view suffix,
                   std::function<void(T&, int)> fn) {
    const std::size_t start = info_.operations_.size();
    for (int n = first; n <= last; ++n)
      op(numbered(prefix, n, suffix), [fn, n](T& c) { fn(c, n); });
    runStart_ = start;
    return *this;
  }

 private:
  template <class C>
  static Component* objectGet(SceneObject& o);
  void addField(FieldInfo f) {
    runStart_ = info_.fields_.size();
    info_.fields_.push_back(std::move(f));
    lastWasOp_ = false;
    lastWasDragOp_ = false;
  }

  TypeInfo& info_;
  bool lastWasOp_ = false;
  bool lastWasDragOp_ = false;
  std::size_t runStart_ = 0;  // first field or operation of the last declaration
};

class TypeRegistry {
 public:
  /// Registers T under `name`; T::describe(TypeBuilder<T>&) declares its fields and operations.
  template <class T>
  TypeInfo& add(const std::string& name, int variant = 0);
  /// Registers T once per number N from `first` to `last`, as "<prefix>N" with variant N.
  template <class T>
  void addFamily(std::string_view prefix, int first, int last) {
    for (int n = first; n <= last; ++n) add<T>(numbered(prefix, n), n);
  }
  /// The type registered under this name, or null.
  const TypeInfo* find(std::string_view name) const;
  /// The first type registered for this C++ class, or null.
  const TypeInfo* find(std::type_index cppType) const;
  /// Every registered type, in registration order.
  const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byCpp_;
};

template <class T>
TypeInfo& TypeRegistry::add(const std::string& name, int variant) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from md::Component");
  if (byName_.count(name)) throw std::logic_error("component type registered twice: " + name);
  auto info = std::unique_ptr<TypeInfo>(new TypeInfo(typeid(T)));
  info->name_ = name;
  info->variant_ = variant;
  info->hooks_ = hooksOf<T>();
  info->factory_ = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> builder(*info);
  T::describe(builder);
  TypeInfo& ref = *info;
  byName_[name] = &ref;
  byCpp_.emplace(std::type_index(typeid(T)), &ref);
  types_.push_back(std::move(info));
  return ref;
}

}  // namespace md

#include "platform/core/object.h"

namespace md {
template <class T>
template <class C>
Component* TypeBuilder<T>::objectGet(SceneObject& o) {
  return o.get<C>();
}
}  // namespace md
