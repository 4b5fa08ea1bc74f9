// Numbered families: fields and operations that exist once per number (Next2 ... Next8,
// veh1black ... veh8grey) and component types registered once per number (ColorChanger1
// ... ColorChanger8). Members are indexed by the game's own number, so no component works
// out offsets of its own.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/fault.h"

namespace md {

/// The name of member `number` of a family: numbered("Next", 3, "void") is "Next3void".
inline std::string numbered(std::string_view prefix, int number, std::string_view suffix = {}) {
  std::string name(prefix);
  name += std::to_string(number);
  name += suffix;
  return name;
}

/// One value for each number from First to Last, indexed by that number.
template <class T, int First, int Last>
class Numbered {
  static_assert(First <= Last, "a family has at least one member");

 public:
  static constexpr int kFirst = First;
  static constexpr int kLast = Last;

  /// True when `number` names a member.
  static constexpr bool contains(int number) { return number >= First && number <= Last; }
  /// Member `number`; a Fault when the family has no such member.
  T& operator[](int number) { return items_[slot(number)]; }
  const T& operator[](int number) const { return items_[slot(number)]; }

 private:
  static std::size_t slot(int number) {
    if (!contains(number))
      throw Fault("number " + std::to_string(number) + " is outside " + std::to_string(First) + " to " +
                  std::to_string(Last));
    return static_cast<std::size_t>(number - First);
  }

  std::array<T, static_cast<std::size_t>(Last - First + 1)> items_{};
};

}  // namespace md
