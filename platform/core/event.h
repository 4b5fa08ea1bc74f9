// Typed engine events with owner-checked subscriptions. A handler belongs to a component:
// it is removed by that owner alone, and a handler whose owner's object has been removed is
// never called. Each world holds one instance of every event type (World::event<E>()), so
// an event is "static" within a running game yet never reaches into another world.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace md {

/// Runs `fn` for `owner` as the engine runs every call into a component: a thrown error is
/// logged with the component's type and object and goes no further (defined in world.cpp).
void runGuarded(Component& owner, const char* step, const std::function<void()>& fn) noexcept;

/// What the world keeps of every event type it has handed out.
class EventBase {
 public:
  virtual ~EventBase() = default;
};

/// An event carrying `Args`. Define a named event as `struct OnThing : Event<A&, const B&> {};`.
template <class... Args>
class Event : public EventBase {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds `handler`, owned by `owner`; an owner may hold several handlers.
  void subscribe(Component& owner, Handler handler) {
    handlers_.push_back({nextId_++, &owner, ObjectRef(&owner.object()), std::move(handler)});
  }
  /// Removes every handler `owner` added, and no other.
  void unsubscribe(const Component& owner) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.owner == &owner; });
  }
  /// Handlers currently subscribed.
  std::size_t handlerCount() const { return handlers_.size(); }
  /// Calls, in subscription order, every handler subscribed before this call that is still
  /// subscribed when its turn comes and whose owner's object still exists.
  void raise(Args... args) {
    std::erase_if(handlers_, [](const Entry& e) { return !e.ownerObject.get(); });
    std::vector<uint64_t> due;
    due.reserve(handlers_.size());
    for (const Entry& e : handlers_) due.push_back(e.id);
    for (uint64_t id : due) {
      auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
      if (it == handlers_.end() || !it->ownerObject.get()) continue;
      Handler h = it->handler;  // the handler may unsubscribe itself
      runGuarded(*it->owner, "event handler", [&] { h(args...); });
    }
  }

 private:
  struct Entry {
    uint64_t id = 0;
    Component* owner = nullptr;
    ObjectRef ownerObject;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  uint64_t nextId_ = 1;
};

}  // namespace md
