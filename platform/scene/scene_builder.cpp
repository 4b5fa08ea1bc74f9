/*
 * Turns parsed object descriptions into live objects in two passes. build walks a description
 * depth first, creating objects, setting plain fields and queuing those that name something else;
 * finish then works through the queue and validates the components, so a field may refer to an
 * object built after it. Names are searched from the innermost instance outwards, then among
 * everything built, then in the outer scope given by the caller. SceneTemplate runs the same two
 * passes to copy a template into a world.
 */
#include "platform/scene/scene_builder.h"

#include "platform/core/fault.h"
#include "platform/core/world_size.h"

namespace md {

std::vector<SceneObject*> WorldScope::named(const std::string& name) const {
  std::vector<SceneObject*> out;
  // Objects already asked to go are left out, so a new reference does not bind to one and it does
  // not count as a duplicate name.
  for (SceneObject* o : world_.objectsNamed(name))
    if (!o->removalRequested()) out.push_back(o);
  return out;
}

std::vector<SceneObject*> BuiltScope::named(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? std::vector<SceneObject*>{} : it->second;
}

SceneBuilder::SceneBuilder(World::Batch& batch, const SceneFile& file, std::string where, const NameScope* outer)
    : batch_(batch), file_(file), where_(std::move(where)), outer_(outer) {}

namespace {
FieldValue plainValue(FieldKind kind, const nlohmann::json& v) {
  // Relies on the value's shape and range having been checked when the file was parsed; a colour
  // of three numbers gets alpha 1.
  switch (kind) {
    case FieldKind::Int: return v.get<int32_t>();
    case FieldKind::Float: return v.get<float>();
    case FieldKind::Bool: return v.get<bool>();
    case FieldKind::String: return v.get<std::string>();
    case FieldKind::Vec2: return Vec2{v[0].get<float>(), v[1].get<float>()};
    case FieldKind::Vec3: return Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    case FieldKind::Color:
      return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    default: throw std::logic_error("not a plain field kind");
  }
}

bool isPlain(FieldKind kind) {
  return kind == FieldKind::Int || kind == FieldKind::Float || kind == FieldKind::Bool || kind == FieldKind::String ||
         kind == FieldKind::Vec2 || kind == FieldKind::Vec3 || kind == FieldKind::Color;
}
}  // namespace

SceneObject& SceneBuilder::build(const ObjectDesc& desc, SceneObject* parent) { return build(desc, parent, -1); }

// `scope` is an index into scopes_, not a pointer, because nested instances push to that vector
// while the outer ones are still in use.
SceneObject& SceneBuilder::build(const ObjectDesc& desc, SceneObject* parent, int scope) {
  if (desc.instance) {
    scopes_.push_back({{}, scope, desc.templateName, nullptr});
    scope = static_cast<int>(scopes_.size()) - 1;
  }
  SceneObject& o = batch_.create(desc.name, parent);
  if (desc.instance) scopes_.back().root = &o;
  o.setTag(desc.tag);
  o.setActive(desc.active);
  o.setLocalPosition(desc.position);
  o.setLocalRotation(euler(desc.rotation));
  // Each position is within the world's size; their sum down a hierarchy must be too.
  if (const Vec3 at = o.position(); !withinWorld(at))
    throw LoadError(where_ + ": object '" + o.path() + "', field 'position': in the world at " + beyondWorld(at));
  built_.add(o);
  // The object is entered in the names of each enclosing instance, so an outer instance can refer
  // to what a nested one holds.
  for (int s = scope; s != -1; s = scopes_[static_cast<std::size_t>(s)].outer)
    scopes_[static_cast<std::size_t>(s)].names.add(o);
  for (const ComponentDesc& cd : desc.components) {
    Component& c = o.add(*cd.type);
    c.setEnabled(cd.enabled);
    components_.emplace_back(&o, &c);
    // The queue keeps the address of the value inside `desc`, so the description must stay alive
    // and unchanged until finish() is done.
    for (const auto& [field, value] : cd.fields) {
      if (isPlain(field->kind))
        field->set(c, plainValue(field->kind, value));
      else
        pending_.push_back({&o, &c, field, &value, scope});
    }
  }
  for (const ObjectDesc& child : desc.children) build(child, &o, scope);
  return o;
}

std::string SceneBuilder::context(const Pending& p) const {
  return where_ + ": object '" + p.object->path() + "', component '" + p.component->typeName() + "', field '" +
         p.field->name + "'";
}

SceneObject& SceneBuilder::resolveObject(const std::string& name, const Pending& p) {
  std::vector<SceneObject*> found;
  // The search stops at the first scope that has the name, so inner names hide outer ones. With
  // two instances that each hold one 'Wheel', a reference from inside either finds its own, while
  // one from outside both finds two and throws.
  for (int s = p.scope; s != -1 && found.empty(); s = scopes_[static_cast<std::size_t>(s)].outer) {
    const InstanceScope& scope = scopes_[static_cast<std::size_t>(s)];
    found = scope.names.named(name);
    if (found.empty() && scope.root && name == scope.templateName) found = {scope.root};
  }
  if (found.empty()) found = built_.named(name);
  if (found.empty() && outer_) found = outer_->named(name);
  if (found.empty()) throw LoadError(context(p) + ": no object named '" + name + "'");
  if (found.size() > 1)
    throw LoadError(context(p) + ": " + std::to_string(found.size()) + " objects are named '" + name +
                    "'; an object that is referred to needs a unique name");
  return *found.front();
}

void SceneBuilder::finish() {
  class Adapter : public Resolver {
   public:
    // Gives custom fields the same name lookup as plain references, from the scope of the object
    // that carries the field.
    Adapter(SceneBuilder& b, const Pending& p) : b_(b), p_(p) {}
    SceneObject& object(const std::string& name) override { return b_.resolveObject(name, p_); }

   private:
    SceneBuilder& b_;
    const Pending& p_;
  };

  const TypeRegistry& registry = batch_.world().registry();
  for (const Pending& p : pending_) {
    const nlohmann::json& v = *p.value;
    switch (p.field->kind) {
      case FieldKind::Object:
        p.field->set(*p.component, v.is_null() ? nullptr : &resolveObject(v.get<std::string>(), p));
        break;
      case FieldKind::Component: {
        if (v.is_null()) {
          p.field->set(*p.component, static_cast<Component*>(nullptr));
          break;
        }
        SceneObject& target = resolveObject(v.get<std::string>(), p);
        Component* c = p.field->pick(target);
        if (!c)
          throw LoadError(context(p) + ": object '" + target.path() + "' carries no " +
                          targetTypeName(registry, *p.field));
        p.field->set(*p.component, c);
        break;
      }
      case FieldKind::Template: {
        if (v.is_null()) {
          p.field->set(*p.component, TemplateRef());
          break;
        }
        auto it = file_.templates.find(v.get<std::string>());
        if (it == file_.templates.end() && file_.partial.count(v.get<std::string>()))
          throw LoadError(context(p) + ": template '" + v.get<std::string>() +
                          "' is partial: it is whole only in its instances and the templates that extend it");
        if (it == file_.templates.end()) throw LoadError(context(p) + ": no template named '" + v.get<std::string>() + "'");
        p.field->set(*p.component, TemplateRef(it->second));
        break;
      }
      case FieldKind::Material: {
        Material* m = v.is_null() ? nullptr : batch_.world().findMaterial(v.get<std::string>());
        if (!v.is_null() && !m) throw LoadError(context(p) + ": no material named '" + v.get<std::string>() + "'");
        p.field->set(*p.component, m);
        break;
      }
      case FieldKind::Custom: {
        Adapter adapter(*this, p);
        try {
          p.field->applyJson(*p.component, v, adapter);
        } catch (const LoadError& e) {
          // rfind from position 0 matches only at the start, so this asks whether the message
          // begins with where_.
          const std::string msg = e.what();
          // References resolved through the adapter already carry the context.
          if (msg.rfind(where_, 0) == 0) throw;
          throw LoadError(context(p) + ": " + msg);
        }
        break;
      }
      default: break;
    }
  }
  // Validation waits until the whole queue is resolved, so a check sees its component's references
  // already set.
  for (const auto& [object, component] : components_) {
    const std::string problem = component->type().validate(*component);
    if (!problem.empty())
      throw LoadError(where_ + ": object '" + object->path() + "', component '" + component->typeName() + "': " + problem);
  }
}

SceneObject& SceneTemplate::buildInto(World::Batch& batch, const NameScope& outer) const {
  SceneBuilder builder(batch, owner_, file_ + ": template '" + desc_.name + "'", &outer);
  SceneObject& root = builder.build(desc_, nullptr);
  // The queued value addresses point into desc_, which this template owns, so they hold until this
  // returns.
  builder.finish();
  return root;
}

SceneObject& SceneTemplate::instantiate(World& world, const Vec3& position, const Quat& rotation) const {
  World::Batch batch(world);
  WorldScope scope(world);
  SceneObject& root = buildInto(batch, scope);
  // The given pose replaces the template's own before the commit, so nothing runs with the root at
  // the old place.
  root.setLocalPosition(position);
  root.setLocalRotation(rotation);
  batch.commit();
  return root;
}

}  // namespace md
