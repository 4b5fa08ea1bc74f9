// The world: every scene object, the clocks, the frame loop and the scene change.
// The frame order is written once, in World::frame(), and documented in docs/frame-order.md.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/input_state.h"
#include "platform/core/live_list.h"
#include "platform/core/object.h"
#include "platform/core/object_bucket.h"
#include "platform/core/registry.h"
#include "platform/core/services.h"
#include "platform/core/time.h"

namespace md {

class PreferenceStore;
class DebugLog;

class SceneSource;

/// The world's physics (PhysicsWorld): stepped at the physics step of every frame.
class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  /// Advances by the frame's game time (0 while paused) in fixed steps.
  virtual void fixedPhase(float gameDelta) = 0;
  /// How far game time has run past the last fixed step, as a fraction of a step (0..1).
  virtual float interpolation() const = 0;

 protected:
  /// Follows `o`'s world pose under the system's own number `id` (0 stops following): each
  /// change of its pose, by itself or by an ancestor, queues it once for takeMoved().
  static void follow(SceneObject& o, uint32_t id);
  /// The number `o` is followed under, 0 when it is not followed.
  static uint32_t followId(const SceneObject& o) { return o.follower_; }
  /// Appends the followed objects whose world pose changed since the last call, in the
  /// order they first changed, and forgets them.
  static void takeMoved(World& world, std::vector<SceneObject*>& out);

 private:
  friend class World;
  /// `o` was given another parent: what hangs below it may belong to another body now.
  virtual void reparented(SceneObject& /*o*/) {}
};

/// Reads the world once a frame is complete, to draw it (the desktop renderer).
class RenderSystem {
 public:
  virtual ~RenderSystem() = default;
  /// Called at the render-snapshot step; `interpolation` is PhysicsSystem::interpolation().
  virtual void snapshot(World& world, float interpolation) = 0;
};

class World {
 public:
  /// A world using `services`; a missing audio, device or settings is replaced by a silent
  /// stand-in, so no caller has to check for one.
  World(const TypeRegistry& registry, Services services);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  const TypeRegistry& registry() const { return registry_; }
  Services& services() { return services_; }
  /// The preference store (fails loudly when none was given).
  PreferenceStore& store() const;
  /// The debug log (fails loudly when none was given).
  DebugLog& log() const;

  // -- time ------------------------------------------------------------------------------
  const Time& time() const { return time_; }
  /// Sets the global time scale (0 pauses game time, physics and timed steps).
  void setTimeScale(float scale);
  /// Runs one frame of `unscaledDelta` seconds, every step of docs/frame-order.md.
  void frame(float unscaledDelta);

  // -- input and engine events -----------------------------------------------------------
  /// This frame's input; fed between frames, made current at the input step.
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  /// The world's one instance of event type E (see platform/core/event.h).
  template <class E>
  E& event();
  /// Queues `delivery` for the engine-events step of this frame (or the next, when posted
  /// after it): how work found inside a physics step reaches components at a known moment.
  void post(std::function<void()> delivery) { posted_.push_back(std::move(delivery)); }

  // -- objects ---------------------------------------------------------------------------
  /// Objects built without lifecycle calls; commit() brings them all to life at once.
  class Batch {
   public:
    explicit Batch(World& world) : world_(world) {}
    Batch(const Batch&) = delete;
    ~Batch();
    World& world() const { return world_; }
    /// A new object under `parent` (which may be in this batch or already live).
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    /// Indexes every object, then creates and switches on components in creation order.
    void commit();
    const std::vector<SceneObject*>& objects() const { return objects_; }

   private:
    World& world_;
    std::vector<SceneObject*> objects_;
    bool committed_ = false;
  };

  /// A new live top-level object (or child of `parent`) with no components.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  /// The first object with this name that is active in the hierarchy, in creation order.
  SceneObject* find(std::string_view name) const;
  /// The first object with this tag that is active in the hierarchy, in creation order.
  SceneObject* findWithTag(std::string_view tag) const;
  /// Every object with this tag that is active in the hierarchy.
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// Every live object with this name, hidden ones included, in creation order.
  LiveView<SceneObject> objectsNamed(std::string_view name) const;
  /// Every live object in creation order.
  LiveView<SceneObject> objects() const { return objects_.view(); }
  /// Live components created as `type`, in creation order (removed objects excluded).
  LiveView<Component> componentsOf(const TypeInfo& type) const;
  /// Copies a template at a world pose; its components are created before this returns.
  SceneObject& instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation);
  /// Requests removal of an object and its children at the end of the frame.
  void remove(SceneObject& object);
  /// Keeps the object, with its children, across scene changes: one inside another object
  /// is moved to the top level first, keeping its world pose, so its parents go with their
  /// scene.
  void keepAcrossScenes(SceneObject& object);

  // -- scenes ----------------------------------------------------------------------------
  void setSceneSource(SceneSource* source) { sceneSource_ = source; }
  SceneSource* sceneSource() const { return sceneSource_; }
  /// Asks for scene `index`; it opens at the scene-change step of the frame.
  void requestScene(int index) { pendingScene_ = index; }
  /// Opens scene `index` now, between frames: old scene removed, new one created.
  void openScene(int index);
  /// The build index of the open scene, -1 before the first.
  int sceneIndex() const { return sceneIndex_; }
  /// Calls `listener` after each scene has opened, with its build index (the runner's
  /// transcript; there is one listener, and an empty function removes it).
  void setSceneOpenedListener(std::function<void(int)> listener) { sceneOpened_ = std::move(listener); }

  // -- shared assets and systems ---------------------------------------------------------
  /// The material with this name, made with `color` on first use; kept for the whole run.
  Material& material(const std::string& name, const Color& color);
  /// The material with this name, or null.
  Material* findMaterial(std::string_view name) const;
  /// Adds a service clock advanced at the service-clocks step; the service must outlive the world.
  void addServiceClock(ServiceClock& clock) { serviceClocks_.push_back(&clock); }
  /// Gives the world its physics (it owns it); colliders and bodies switched on join it.
  void setPhysics(std::unique_ptr<PhysicsSystem> physics);
  /// The world's physics, or null when it has none.
  PhysicsSystem* physics() const { return physics_.get(); }
  /// Gives the world a renderer (not owned), called at the render-snapshot step; null: none.
  void setRenderer(RenderSystem* renderer) { renderer_ = renderer; }

  // -- change notice ---------------------------------------------------------------------
  /// An object the change notice names: its handle, and the object while it still exists.
  struct Change {
    uint32_t slot = 0, generation = 0;  ///< the object's handle, unique for its life
    SceneObject* object = nullptr;      ///< null: removed since
  };
  /// Starts the change notice for one reader (the renderer): from now on, every object that
  /// holds a component of `type` is noted once when its world pose changes (by itself or by
  /// an ancestor), when such a component is switched on or off, when touch() names it, and
  /// when it is removed. Every object already holding one is noted at once, so the reader's
  /// first take is the whole picture. Returns the reader's token; a later call (another
  /// reader, or the same one starting over) replaces it.
  uint64_t watch(const TypeInfo& type);
  /// The token of the reader the notice is kept for; 0 when none (before the first watch(),
  /// or after a reader stopped taking and the notes outgrew the world).
  uint64_t noticeReader() const { return noticeReader_; }
  /// Appends what was noted since the last take, in the order first noted, and forgets it.
  /// Each object still existing is named once with its world pose brought up to date.
  void takeChanges(std::vector<Change>& out);
  /// Notes a watched object whose components' fields were changed by someone other than
  /// the components themselves (a script's `set`), so the reader reads them again.
  void touch(SceneObject& object);

  // -- fault isolation -------------------------------------------------------------------
  /// Runs `fn` for component `c`; a thrown error is logged with the names and swallowed.
  template <class F>
  void guarded(Component& c, const char* step, F&& fn) noexcept {
    try {
      fn();
    } catch (const std::exception& e) {
      reportFault(&c, step, e.what());
    } catch (...) {
      reportFault(&c, step, "unknown error");
    }
  }
  /// Logs a fault at error level: "<Type> on '<object path>' failed in <step>: <message>".
  void reportFault(const Component* c, const char* step, const std::string& message) noexcept;

 private:
  friend class SceneObject;
  friend class ObjectRef;
  friend class Component;
  friend class PhysicsSystem;

  struct Slot {
    SceneObject* object = nullptr;
    uint32_t generation = 1;
  };

  // Looked up with string_view keys, so a lookup builds no string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using NameIndex = std::unordered_map<std::string, ObjectBucket, NameHash, std::equal_to<>>;
  using ObjectList = LiveList<SceneObject, &SceneObject::listPos_>;
  using TypeList = LiveList<Component, &Component::typePos_>;

  /// Switches a component on or off to match its flags.
  void refresh(Component& c);
  /// Resumes a routine now (Component::start runs one up to its first wait).
  void resume(RoutineState& r);
  SceneObject& allocate(std::string name);
  void bringToLife(const std::vector<SceneObject*>& batch);
  void attach(SceneObject& object, std::unique_ptr<Component> component);
  void create(Component& c);
  void index(NameIndex& index, const std::string& key, SceneObject& o, uint32_t SceneObject::*pos);
  void unindex(NameIndex& index, const std::string& key, SceneObject& o);
  void indexTag(SceneObject& o) { index(byTag_, o.tag_, o, &SceneObject::tagPos_); }
  void unindexTag(SceneObject& o) { unindex(byTag_, o.tag_, o); }
  void shownChanged(const SceneObject& o);
  void queueMoved(SceneObject& o);
  void queueChange(SceneObject& o);
  bool watches(const TypeInfo* type) const;
  void reparented(SceneObject& o);
  void runStarts();
  // Components added during the walk wait for the next frame (and have not started yet).
  template <void (Component::*Hook)(), class List>
  void runHookList(List& list, const char* step) {
    ++walking_;
    const std::size_t n = list.slots().size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = list.slots()[i];
      if (c && c->ticking_) guarded(*c, step, [c] { (c->*Hook)(); });
    }
    --walking_;
  }
  void squeezeLists();
  void deliverInput();
  void deliverPosted();
  void runRoutines();
  void flushRemovals();
  void destroyNow(std::vector<SceneObject*> roots);
  void freeObject(SceneObject* o);
  SceneObject* slotObject(uint32_t slot, uint32_t generation) const;

  const TypeRegistry& registry_;
  Services services_;
  Time time_;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  ObjectList objects_;  // live, creation order
  uint64_t nextSerial_ = 1;
  NameIndex byName_;
  NameIndex byTag_;
  std::unordered_map<const TypeInfo*, TypeList> byType_;

  std::vector<Component*> startQueue_;
  LiveList<Component, &Component::updatePos_> updateList_;
  LiveList<Component, &Component::latePos_> lateList_;
  LiveList<Component, &Component::beforePhysicsPos_> beforePhysicsList_;
  int walking_ = 0;  // hook lists being walked by index: no compaction meanwhile
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<SceneObject*> pendingRemoval_;
  struct MovedEntry {
    uint32_t slot;
    uint32_t generation;
  };
  std::vector<MovedEntry> moved_;  // followed objects whose pose changed (PhysicsSystem)
  std::vector<MovedEntry> changes_;  // watched objects noted since the reader's last take
  std::vector<const TypeInfo*> watchedTypes_;
  uint64_t noticeReader_ = 0;

  InputState input_;
  std::unordered_map<std::type_index, std::unique_ptr<EventBase>> events_;
  std::vector<std::function<void()>> posted_;
  std::unique_ptr<PhysicsSystem> physics_;
  RenderSystem* renderer_ = nullptr;
  std::function<void(int)> sceneOpened_;
  std::vector<ServiceClock*> serviceClocks_;
  std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
  SceneSource* sceneSource_ = nullptr;
  std::optional<int> pendingScene_;
  int sceneIndex_ = -1;
};

/// The scene list: builds scenes by build index (implemented by the scene loader).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  /// Builds scene `index` into `batch` without committing it; throws LoadError naming the
  /// file, and then the open scene stays as it is.
  virtual void build(World& world, int index, World::Batch& batch) = 0;
  /// Number of scenes in the build list.
  virtual int count() const = 0;
};

template <class E>
E& World::event() {
  static_assert(std::is_base_of_v<EventBase, E>, "events derive from md::Event<...>");
  auto& slot = events_[std::type_index(typeid(E))];
  if (!slot) slot = std::make_unique<E>();
  return static_cast<E&>(*slot);
}

template <class T>
T& SceneObject::add() {
  const TypeInfo* type = world_->registry().find(typeid(T));
  if (!type) throw std::logic_error(std::string("component class not registered: ") + typeid(T).name());
  return static_cast<T&>(add(*type));
}

}  // namespace md
