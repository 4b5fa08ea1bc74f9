// Creation-ordered lists with removal in constant time: each item keeps its own position
// in a member, a removed item leaves a hole, and holes are squeezed out later in one pass.
// LiveView walks such a list past its holes, so callers see only live items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace md {

/// A read-only walk over the live items of a list with holes (nulls), in order.
template <class T>
class LiveView {
 public:
  class iterator {
   public:
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using reference = T*;
    using pointer = T* const*;
    using iterator_category = std::forward_iterator_tag;
    iterator() = default;
    iterator(T* const* at, T* const* end) : at_(at), end_(end) { skip(); }
    T* operator*() const { return *at_; }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    void skip() {
      while (at_ != end_ && !*at_) ++at_;
    }
    T* const* at_ = nullptr;
    T* const* end_ = nullptr;
  };

  LiveView() = default;
  LiveView(const std::vector<T*>& items, std::size_t live) : items_(&items), live_(live) {}
  iterator begin() const { return items_ ? iterator(items_->data(), items_->data() + items_->size()) : iterator(); }
  iterator end() const {
    return items_ ? iterator(items_->data() + items_->size(), items_->data() + items_->size()) : iterator();
  }
  /// Live items only.
  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  /// The first live item (the list must not be empty).
  T* front() const { return *begin(); }
  /// The live item `i` places from the front (walks to it); throws when there are fewer.
  T* at(std::size_t i) const {
    if (i >= live_) throw std::out_of_range("LiveView::at");
    auto it = begin();
    while (i--) ++it;
    return *it;
  }

 private:
  const std::vector<T*>* items_ = nullptr;
  std::size_t live_ = 0;
};

/// Items in the order added; `Pos` is the member of T that holds an item's position.
template <class T, uint32_t T::*Pos>
class LiveList {
 public:
  void push(T* item) {
    item->*Pos = static_cast<uint32_t>(items_.size());
    items_.push_back(item);
    ++live_;
  }
  /// Leaves a hole where `item` was (constant time).
  void erase(T* item) {
    items_[item->*Pos] = nullptr;
    --live_;
  }
  /// Squeezes the holes out when they outnumber the live items, so that the cost of
  /// removals stays constant per item; never call while the list is being walked by index.
  void compactIfSparse() {
    if (items_.size() - live_ > live_ && items_.size() > 16) compact();
  }
  void compact() {
    std::size_t out = 0;
    for (T* item : items_) {
      if (!item) continue;
      item->*Pos = static_cast<uint32_t>(out);
      items_[out++] = item;
    }
    items_.resize(out);
  }
  /// The items with their holes, for walks by index that tolerate additions.
  const std::vector<T*>& slots() const { return items_; }
  LiveView<T> view() const { return LiveView<T>(items_, live_); }
  std::size_t size() const { return live_; }

 private:
  std::vector<T*> items_;
  std::size_t live_ = 0;
};

}  // namespace md
