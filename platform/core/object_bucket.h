// The objects that share one name or one tag, in creation order, for the world's lookups.
// Adding the newest object, removing any object and showing or hiding one take constant
// time; the first shown object is found through a bit per member, a bit per 64 members and
// a mark of where the first shown one lies, so hidden objects ahead of it are not visited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/live_list.h"

namespace md {

class SceneObject;

class ObjectBucket {
 public:
  /// `pos` is the member of SceneObject that holds its position in this kind of bucket.
  explicit ObjectBucket(uint32_t SceneObject::*pos) : pos_(pos) {}

  /// Adds `o`; in constant time when it is newer than every member (a mid-bucket insert,
  /// from retagging an old object, rebuilds the bucket).
  void add(SceneObject* o);
  /// Removes `o` (constant time; holes are squeezed out once they outnumber the members).
  void remove(SceneObject* o);
  /// Records that `o` was shown or hidden (active in the hierarchy or not).
  void setShown(const SceneObject* o, bool shown);
  /// The first shown member in creation order, or null.
  SceneObject* firstShown() const;
  /// Every shown member in creation order.
  template <class F>
  void forEachShown(F&& fn) const {
    for (std::size_t w = 0; w < shown_.size(); ++w)
      for (uint64_t bits = shown_[w]; bits; bits &= bits - 1)
        fn(members_[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))]);
  }
  /// Every member, shown or not, in creation order.
  LiveView<SceneObject> all() const { return LiveView<SceneObject>(members_, live_); }
  bool empty() const { return live_ == 0; }

 private:
  void setBit(std::size_t i, bool on);
  void rebuild();

  uint32_t SceneObject::*pos_;
  std::vector<SceneObject*> members_;  // creation order; null where one was removed
  std::vector<uint64_t> shown_;        // bit i: members_[i] is shown
  std::vector<uint64_t> shownWords_;   // bit j: shown_[j] is not zero
  mutable std::size_t firstTop_ = 0;   // no shown member before word 64 * firstTop_ of shown_
  std::size_t live_ = 0;
  uint64_t newest_ = 0;  // serial of the newest member ever added since the last rebuild
};

}  // namespace md
