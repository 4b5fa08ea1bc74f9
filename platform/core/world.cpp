#include "platform/core/world.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/audio.h"
#include "platform/core/device.h"
#include "platform/core/fault.h"
#include "platform/core/preference_store.h"
#include "platform/core/settings.h"
#include "platform/log/debug_log.h"

namespace md {

namespace {

// Waits that fall due within this much of the due time count as due, so that 120 frames of
// 1/60 s end a 2 s wait despite rounding in the summed clock.
constexpr double kDueSlack = 1e-9;
}  // namespace

namespace {
// Stand-ins for services a world was not given: they do nothing and record nothing.
Audio& silentAudio() {
  static Audio audio;
  return audio;
}
Device& absentDevice() {
  static NullDevice device;
  return device;
}
const Settings& emptySettings() {
  static const Settings settings;
  return settings;
}
}  // namespace

World::World(const TypeRegistry& registry, Services services) : registry_(registry), services_(services) {
  if (!services_.audio) services_.audio = &silentAudio();
  if (!services_.device) services_.device = &absentDevice();
  if (!services_.settings) services_.settings = &emptySettings();
}

void runGuarded(Component& owner, const char* step, const std::function<void()>& fn) noexcept {
  owner.world().guarded(owner, step, fn);
}

World::~World() {
  // A clean shutdown: components are switched off before anything is freed, so systems
  // (physics) see every collider leave.
  std::vector<SceneObject*> roots;
  for (SceneObject* o : objects_.view())
    if (!o->parent_) roots.push_back(o);
  destroyNow(roots);
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  physics_.reset();
}

PreferenceStore& World::store() const {
  if (!services_.store) throw Fault("no preference store is attached to the world");
  return *services_.store;
}

DebugLog& World::log() const {
  if (!services_.log) throw Fault("no debug log is attached to the world");
  return *services_.log;
}

void World::setTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }

// The frame order. Everything the engine does in a frame happens here, in this order
// (docs/frame-order.md gives each step's rules).
void World::frame(float unscaledDelta) {
  // 1. Clocks advance.
  ++time_.frame;
  time_.unscaledDeltaTime = unscaledDelta;
  time_.deltaTime = unscaledDelta * time_.timeScale;
  time_.unscaledTime += unscaledDelta;
  time_.gameTime += time_.deltaTime;

  // 1a. Service clocks advance; ad results and events that fell due are delivered.
  for (ServiceClock* clock : serviceClocks_) {
    try {
      clock->advance(unscaledDelta);
    } catch (const std::exception& e) {
      reportFault(nullptr, "service clock", e.what());
    }
  }

  // 2. Input: what was fed since the last frame becomes current; pointer events and drags
  //    reach the objects they landed on.
  deliverInput();

  // 3. Before-first-frame steps of components switched on since the last frame.
  runStarts();

  // 3a. Before-physics steps: the player's controls are read for this frame's steps.
  runHookList<&Component::onBeforePhysics>(beforePhysicsList_, "onBeforePhysics");

  // 4. Physics: fixed steps, each with its vehicle actions and its contact reports.
  if (physics_) {
    try {
      physics_->fixedPhase(time_.deltaTime);
    } catch (const std::exception& e) {
      reportFault(nullptr, "physics", e.what());
    }
  }

  // 5. Engine events: what the physics steps found for components (player collisions).
  deliverPosted();

  // 6. Every-frame steps.
  runHookList<&Component::onUpdate>(updateList_, "onUpdate");

  // 7. Timed steps that are due resume.
  runRoutines();

  // 8. After-frame steps.
  runHookList<&Component::onLateUpdate>(lateList_, "onLateUpdate");

  // 9. Removals requested during the frame take effect.
  flushRemovals();
  squeezeLists();

  // 10. The frame's preference writes are committed.
  if (services_.store) {
    try {
      services_.store->commit();
    } catch (const std::exception& e) {
      reportFault(nullptr, "store commit", e.what());
    }
  }

  // 11. A requested scene change takes effect.
  if (pendingScene_) {
    const int index = *pendingScene_;
    try {
      openScene(index);
    } catch (const std::exception& e) {
      reportFault(nullptr, "scene change", e.what());
    }
  }

  // 12. Render snapshot: the finished frame, with how far game time ran past the last step.
  time_.interpolation = physics_ ? physics_->interpolation() : 0.0f;
  if (renderer_) {
    try {
      renderer_->snapshot(*this, time_.interpolation);
    } catch (const std::exception& e) {
      reportFault(nullptr, "render", e.what());
    }
  }
}

void World::deliverInput() {
  input_.beginFrame();
  auto deliver = [this](SceneObject* target, const char* step, const auto& call) {
    if (!target || !target->alive_) return;
    // Copied: a handler may add components to its own object.
    std::vector<Component*> list;
    for (auto& c : target->components_) list.push_back(c.get());
    for (Component* c : list)
      if (c->live_) guarded(*c, step, [&] { call(*c); });
  };
  for (const PointerEvent& e : input_.pointerEvents()) {
    if (e.kind == PointerEvent::Kind::Down)
      deliver(e.target.get(), "onPointerDown", [&e](Component& c) { c.onPointerDown(e); });
    else
      deliver(e.target.get(), "onPointerUp", [&e](Component& c) { c.onPointerUp(e); });
  }
  for (const DragEvent& d : input_.drags()) deliver(d.target.get(), "onDrag", [&d](Component& c) { c.onDrag(d); });
}

void World::deliverPosted() {
  // Deliveries posted by these deliveries wait for the next frame, so one cannot loop.
  std::vector<std::function<void()>> due;
  due.swap(posted_);
  for (auto& delivery : due) {
    try {
      delivery();
    } catch (const std::exception& e) {
      reportFault(nullptr, "engine event", e.what());
    }
  }
}

void World::runStarts() {
  std::vector<Component*> queue;
  queue.swap(startQueue_);
  for (Component* c : queue) {
    c->queuedForStart_ = false;
    if (!c->live_ || c->started_) continue;  // switched off again: queued anew when switched on
    c->started_ = true;
    c->ticking_ = true;
    if (c->type_->hooks() & kHookStart) guarded(*c, "onStart", [c] { c->onStart(); });
  }
}

void World::runRoutines() {
  if (time_.timeScale == 0) return;  // timed steps stand still while paused
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& r = *routines_[i];
    if (r.dead || r.running || r.suspendedFrame >= time_.frame) continue;
    if (r.waitsForTime && time_.gameTime + kDueSlack < r.dueTime) continue;
    resume(r);
  }
  std::erase_if(routines_, [](const auto& r) { return r->dead && !r->handle; });
}

void World::resume(RoutineState& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  auto& promise = r.handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      reportFault(r.owner, "timed step", e.what());
    } catch (...) {
      reportFault(r.owner, "timed step", "unknown error");
    }
  }
  if (r.handle.done() || r.dead || promise.error) {
    if (!r.dead) {
      r.dead = true;
      --r.owner->routineCount_;
    }
    r.handle.destroy();
    r.handle = {};
  }
}

void World::reportFault(const Component* c, const char* step, const std::string& message) noexcept {
  try {
    std::string line = c ? c->typeName() + " on '" + c->object().path() + "' failed in " + step + ": " + message
                         : std::string(step) + " failed: " + message;
    if (services_.log)
      services_.log->error(std::move(line));
    else
      std::fprintf(stderr, "error: %s\n", line.c_str());
  } catch (...) {
    std::fputs("error: a fault could not be logged\n", stderr);
  }
}

// -- objects ------------------------------------------------------------------------------

SceneObject& World::allocate(std::string name) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  auto* o = new SceneObject(*this, std::move(name), nextSerial_++);
  o->slot_ = slot;
  o->generation_ = slots_[slot].generation;
  slots_[slot].object = o;
  return *o;
}

SceneObject* World::slotObject(uint32_t slot, uint32_t generation) const {
  if (slot >= slots_.size() || slots_[slot].generation != generation) return nullptr;
  return slots_[slot].object;
}

void World::freeObject(SceneObject* o) {
  Slot& s = slots_[o->slot_];
  s.object = nullptr;
  ++s.generation;
  freeSlots_.push_back(o->slot_);
  delete o;
}

World::Batch::~Batch() {
  if (committed_) return;
  // Never brought to life: no component saw a hook, so the objects simply go.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    SceneObject* o = *it;
    if (o->parent_ && o->parent_->alive_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    }
    world_.freeObject(o);
  }
}

SceneObject& World::Batch::create(std::string name, SceneObject* parent) {
  SceneObject& o = world_.allocate(std::move(name));
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  }
  objects_.push_back(&o);
  return o;
}

void World::Batch::commit() {
  committed_ = true;
  world_.bringToLife(objects_);
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  Batch batch(*this);
  SceneObject& o = batch.create(std::move(name), parent);
  batch.commit();
  return o;
}

void World::bringToLife(const std::vector<SceneObject*>& batch) {
  // Index everything first, so a component created early can look up any object of the batch.
  // Parents come before children, so each parent's state is known.
  for (SceneObject* o : batch) {
    o->alive_ = true;
    o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    objects_.push(o);
    index(byName_, o->name_, *o, &SceneObject::namePos_);
    indexTag(*o);
  }
  // Created and switched on, object by object in creation order, components in listed order.
  for (SceneObject* o : batch) {
    if (!o->alive_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->created_) create(*c);
    }
  }
}

void World::attach(SceneObject& object, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = &object;
  c->serial_ = nextSerial_++;
  object.components_.push_back(std::move(component));
  if (object.alive_) create(*c);  // in a batch, it is created when the batch commits
}

void World::create(Component& c) {
  c.created_ = true;
  byType_[c.type_].push(&c);
  if (c.type_->hooks() & kHookUpdate) updateList_.push(&c);
  if (c.type_->hooks() & kHookLateUpdate) lateList_.push(&c);
  if (c.type_->hooks() & kHookBeforePhysics) beforePhysicsList_.push(&c);
  if (!c.object_->watched_ && watches(c.type_)) {
    // Never stale unless noted, so its first move is seen.
    if (c.object_->worldStale_) c.object_->updateWorldPose();
    c.object_->watched_ = true;
  }
  guarded(c, "onCreate", [&c] { c.onCreate(); });
  refresh(c);
}

void World::refresh(Component& c) {
  const bool want = c.created_ && c.enabled_ && c.object_->alive_ && c.object_->activeInHierarchy_;
  if (want == c.live_) return;
  c.live_ = want;
  c.ticking_ = want && c.started_;
  if (c.object_->watched_ && !c.object_->changeQueued_ && watches(c.type_)) queueChange(*c.object_);
  if (want) {
    if (!c.started_ && !c.queuedForStart_) {
      c.queuedForStart_ = true;
      startQueue_.push_back(&c);
    }
    guarded(c, "onEnable", [&c] { c.onEnable(); });
  } else {
    c.stopRoutines();
    guarded(c, "onDisable", [&c] { c.onDisable(); });
  }
}

void World::index(NameIndex& index, const std::string& key, SceneObject& o, uint32_t SceneObject::*pos) {
  auto it = index.find(key);
  if (it == index.end()) it = index.emplace(key, ObjectBucket(pos)).first;
  it->second.add(&o);
}

void World::unindex(NameIndex& index, const std::string& key, SceneObject& o) {
  auto it = index.find(key);
  if (it == index.end()) return;
  it->second.remove(&o);
  if (it->second.empty()) index.erase(it);
}

void World::shownChanged(const SceneObject& o) {
  if (!o.alive_) return;
  if (auto it = byName_.find(o.name_); it != byName_.end()) it->second.setShown(&o, o.activeInHierarchy_);
  if (auto it = byTag_.find(o.tag_); it != byTag_.end()) it->second.setShown(&o, o.activeInHierarchy_);
}

void World::queueMoved(SceneObject& o) {
  o.movedQueued_ = true;
  moved_.push_back({o.slot_, o.generation_});
}

void World::reparented(SceneObject& o) {
  if (physics_) physics_->reparented(o);
}

void PhysicsSystem::follow(SceneObject& o, uint32_t id) {
  // A followed object is never stale without being queued, so its first change is seen.
  if (id && o.worldStale_) o.updateWorldPose();
  o.follower_ = id;
}

void PhysicsSystem::takeMoved(World& world, std::vector<SceneObject*>& out) {
  std::vector<World::MovedEntry> due;
  due.swap(world.moved_);
  for (const World::MovedEntry& m : due) {
    SceneObject* o = world.slotObject(m.slot, m.generation);
    if (!o || !o->movedQueued_) continue;
    o->movedQueued_ = false;
    if (o->worldStale_) o->updateWorldPose();
    if (o->follower_) out.push_back(o);
  }
  // Handed back so its capacity is kept from frame to frame.
  if (world.moved_.empty()) {
    due.clear();
    world.moved_.swap(due);
  }
}

SceneObject* World::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.firstShown();
}

SceneObject* World::findWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  return it == byTag_.end() ? nullptr : it->second.firstShown();
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto it = byTag_.find(tag);
  if (it != byTag_.end()) it->second.forEachShown([&](SceneObject* o) { out.push_back(o); });
  return out;
}

LiveView<SceneObject> World::objectsNamed(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? LiveView<SceneObject>() : it->second.all();
}

LiveView<Component> World::componentsOf(const TypeInfo& type) const {
  auto it = byType_.find(&type);
  return it == byType_.end() ? LiveView<Component>() : it->second.view();
}

SceneObject& World::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation) {
  return tmpl.instantiate(*this, position, rotation);
}

void World::remove(SceneObject& object) {
  if (object.removalRequested_) return;
  object.removalRequested_ = true;
  pendingRemoval_.push_back(&object);
}

void World::keepAcrossScenes(SceneObject& object) {
  if (object.parent_) object.setParent(nullptr, true);
  object.survivesSceneChange_ = true;
}

void World::flushRemovals() {
  while (!pendingRemoval_.empty()) {
    std::vector<SceneObject*> roots;
    roots.swap(pendingRemoval_);
    destroyNow(std::move(roots));
  }
}

void World::destroyNow(std::vector<SceneObject*> roots) {
  // Whole subtrees, each object once even when an ancestor was also named.
  std::vector<SceneObject*> doomed;
  std::vector<SceneObject*> stack;
  for (SceneObject* root : roots) {
    if (!root->alive_) continue;
    stack.push_back(root);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->alive_) continue;
      o->alive_ = false;  // also marks it as taken
      doomed.push_back(o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
  }
  if (doomed.empty()) return;

  // Switch everything off first: components see their onDisable while all is still valid.
  for (SceneObject* o : doomed) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) refresh(*c);
  }
  // Then the last word, for components that must settle accounts with others (physics).
  for (SceneObject* o : doomed)
    for (auto& c : o->components_) guarded(*c, "onRemove", [&c] { c->onRemove(); });

  // Out of every list it is in, each in constant time; what is being removed is marked.
  bool queuedForStart = false;
  for (SceneObject* o : doomed) {
    for (auto& comp : o->components_) {
      Component* c = comp.get();
      if (!c->created_) continue;
      queuedForStart = queuedForStart || c->queuedForStart_;
      byType_.at(c->type_).erase(c);
      if (c->type_->hooks() & kHookUpdate) updateList_.erase(c);
      if (c->type_->hooks() & kHookLateUpdate) lateList_.erase(c);
      if (c->type_->hooks() & kHookBeforePhysics) beforePhysicsList_.erase(c);
      c->created_ = false;
    }
    unindex(byName_, o->name_, *o);
    unindexTag(*o);
    objects_.erase(o);
  }
  if (queuedForStart) std::erase_if(startQueue_, [](const Component* c) { return !c->created_; });

  // Each surviving parent loses its removed children in one pass over its children.
  std::vector<SceneObject*> parents;
  for (SceneObject* o : doomed) {
    SceneObject* p = o->parent_;
    if (p && p->alive_) parents.push_back(p);
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (SceneObject* p : parents) std::erase_if(p->children_, [](const SceneObject* c) { return !c->alive_; });
  // A removal asked for by a hook of this batch names an object that goes now.
  std::erase_if(pendingRemoval_, [](const SceneObject* o) { return !o->alive_; });
  for (SceneObject* o : doomed) freeObject(o);
}

void World::squeezeLists() {
  if (walking_) return;
  objects_.compactIfSparse();
  updateList_.compactIfSparse();
  lateList_.compactIfSparse();
  beforePhysicsList_.compactIfSparse();
  for (auto& [type, list] : byType_) list.compactIfSparse();
}

// -- scenes -------------------------------------------------------------------------------

void World::openScene(int index) {
  // A request is answered once, opened or refused, so a bad one is not retried every frame.
  pendingScene_.reset();
  if (!sceneSource_) throw Fault("no scene list is attached to the world");
  if (index < 0 || index >= sceneSource_->count())
    throw Fault("no scene with build index " + std::to_string(index));
  // A commit that fails keeps its writes pending for the next one; the scene changes anyway.
  auto commit = [this] {
    if (!services_.store) return;
    try {
      services_.store->commit();
    } catch (const std::exception& e) {
      reportFault(nullptr, "store commit", e.what());
    }
  };
  // Built before the old scene goes, so a faulty file leaves the open scene as it is; the
  // new objects are not indexed or alive until the commit below.
  Batch batch(*this);
  sceneSource_->build(*this, index, batch);
  commit();

  std::vector<SceneObject*> roots;
  for (SceneObject* o : objects_.view())
    if (!o->parent_ && !o->survivesSceneChange_) roots.push_back(o);
  destroyNow(std::move(roots));
  flushRemovals();
  squeezeLists();

  sceneIndex_ = index;
  batch.commit();
  // A new object that removes itself while coming to life (a second holder) goes at once.
  flushRemovals();
  commit();
  if (sceneOpened_) sceneOpened_(index);
}

// -- assets and systems -------------------------------------------------------------------

Material& World::material(const std::string& name, const Color& color) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return *it->second;
  auto m = std::make_unique<Material>(Material{name, color});
  Material& ref = *m;
  materials_.emplace(name, std::move(m));
  return ref;
}

Material* World::findMaterial(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second.get();
}

void World::setPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }

}  // namespace md
