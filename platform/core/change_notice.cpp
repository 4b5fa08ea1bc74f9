// The change notice: the world notes what its reader (the renderer) must look at again, so
// the reader's work each frame follows what changed, not the size of the scene.
#include <algorithm>
#include <atomic>

#include "platform/core/world.h"

namespace md {

namespace {
// Tokens are unique across worlds, so a reader handed another world starts over.
std::atomic<uint64_t> nextReader{1};
}  // namespace

bool World::watches(const TypeInfo* type) const {
  return std::find(watchedTypes_.begin(), watchedTypes_.end(), type) != watchedTypes_.end();
}

uint64_t World::watch(const TypeInfo& type) {
  noticeReader_ = nextReader.fetch_add(1);
  // What was noted for an earlier reader is not this one's.
  for (const MovedEntry& e : changes_)
    if (SceneObject* o = slotObject(e.slot, e.generation)) o->changeQueued_ = false;
  changes_.clear();
  if (!watches(&type)) watchedTypes_.push_back(&type);
  for (const TypeInfo* t : watchedTypes_)
    for (Component* c : componentsOf(*t)) {
      SceneObject& o = c->object();
      if (o.worldStale_) o.updateWorldPose();
      o.watched_ = true;
      if (!o.changeQueued_) queueChange(o);
    }
  return noticeReader_;
}

void World::queueChange(SceneObject& o) {
  if (!noticeReader_) return;
  // A reader that stopped taking (gone, or detached) is dropped before the notes outgrow
  // the world: a later watch() starts over from the whole picture.
  if (changes_.size() > 2 * objects_.size() + 4096) {
    for (const MovedEntry& e : changes_)
      if (SceneObject* q = slotObject(e.slot, e.generation)) q->changeQueued_ = false;
    changes_.clear();
    noticeReader_ = 0;
    return;
  }
  o.changeQueued_ = true;
  changes_.push_back({o.slot_, o.generation_});
}

void World::touch(SceneObject& object) {
  if (object.watched_ && !object.changeQueued_) queueChange(object);
}

void World::takeChanges(std::vector<Change>& out) {
  for (const MovedEntry& e : changes_) {
    SceneObject* o = slotObject(e.slot, e.generation);
    if (o) {
      // Read fresh, so the next move of it or of an ancestor is noted again.
      if (o->worldStale_) o->updateWorldPose();
      o->changeQueued_ = false;
    }
    out.push_back({e.slot, e.generation, o});
  }
  changes_.clear();
}

}  // namespace md
