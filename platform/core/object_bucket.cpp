/*
 * Keeps members in slots ordered by serial, with null holes where some were removed, and two
 * levels of bits that lead to the first shown one. Each object stores its own slot number through
 * pos_, so whenever slots shift, rebuild() must renumber them and set the bits anew.
 */
#include "platform/core/object_bucket.h"

#include <algorithm>

#include "platform/core/object.h"

namespace md {

void ObjectBucket::add(SceneObject* o) {
  if (o->serial() < newest_) {
    // Retagged (or renamed) while older than the newest member: placed by creation order.
    members_.erase(std::remove(members_.begin(), members_.end(), nullptr), members_.end());
    // The comparison reads serials through the pointers, so the holes had to be squeezed out
    // first.
    auto at = std::upper_bound(members_.begin(), members_.end(), o,
                               [](const SceneObject* a, const SceneObject* b) { return a->serial() < b->serial(); });
    members_.insert(at, o);
    ++live_;
    rebuild();
    return;
  }
  newest_ = o->serial();
  o->*pos_ = static_cast<uint32_t>(members_.size());
  members_.push_back(o);
  ++live_;
  if (members_.size() > shown_.size() * 64) shown_.push_back(0);
  if (shown_.size() > shownWords_.size() * 64) shownWords_.push_back(0);
  setBit(members_.size() - 1, o->activeInHierarchy());
}

void ObjectBucket::remove(SceneObject* o) {
  const std::size_t i = o->*pos_;
  setBit(i, false);
  members_[i] = nullptr;
  --live_;
  // With 33 slots and 16 live members the 17 holes outnumber them and are squeezed out; up to 32
  // slots, holes are left alone.
  if (members_.size() - live_ > live_ && members_.size() > 32) {
    members_.erase(std::remove(members_.begin(), members_.end(), nullptr), members_.end());
    rebuild();
  }
}

void ObjectBucket::setShown(const SceneObject* o, bool shown) { setBit(o->*pos_, shown); }

SceneObject* ObjectBucket::firstShown() const {
  // The mark moves forward here, past words that are empty, and back when a bit is set.
  while (firstTop_ < shownWords_.size() && !shownWords_[firstTop_]) ++firstTop_;
  if (firstTop_ == shownWords_.size()) return nullptr;
  // The loop above guarantees a nonzero word, which __builtin_ctzll needs. If firstTop_ is 0, the
  // lowest bit there is 2 and the lowest bit of shown_[2] is 5, the member is 2 * 64 + 5 = 133.
  const std::size_t w = firstTop_ * 64 + static_cast<std::size_t>(__builtin_ctzll(shownWords_[firstTop_]));
  return members_[w * 64 + static_cast<std::size_t>(__builtin_ctzll(shown_[w]))];
}

void ObjectBucket::setBit(std::size_t i, bool on) {
  const std::size_t w = i / 64;
  const uint64_t bit = uint64_t{1} << (i % 64);
  if (on)
    shown_[w] |= bit;
  else
    shown_[w] &= ~bit;
  const uint64_t topBit = uint64_t{1} << (w % 64);
  if (shown_[w]) {
    shownWords_[w / 64] |= topBit;
    firstTop_ = std::min(firstTop_, w / 64);
  } else {
    shownWords_[w / 64] &= ~topBit;
  }
}

void ObjectBucket::rebuild() {
  shown_.assign((members_.size() + 63) / 64, 0);
  shownWords_.assign((shown_.size() + 63) / 64, 0);
  firstTop_ = 0;
  newest_ = 0;
  // Each slot is dereferenced, so callers remove the holes beforehand.
  for (std::size_t i = 0; i < members_.size(); ++i) {
    SceneObject* o = members_[i];
    o->*pos_ = static_cast<uint32_t>(i);
    newest_ = std::max(newest_, o->serial());
    if (o->activeInHierarchy()) setBit(i, true);
  }
}

}  // namespace md
