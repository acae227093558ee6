#pragma once
// Placement: where a UI piece sits in its parent, and what its object is called, as every
// builder definition takes it (`.place = {.anchors = ..., .position = ..., .size = ...}`).
// Rules: a field left out keeps the default of the piece being built, which each
// definition states as its kPlace (a button's size, a title's anchors), so a call names
// only what differs; a placement given in full (Exactly) overrides every default.
// Positions and sizes are reference pixels, meant as RectTransform.h has them (anchored
// position and size delta).
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

namespace velto::ui {

// A value a call either gives or leaves to the default. Unlike std::optional it is built
// straight from a value's own arguments, so `.position = {0, 240}` reads as it always has.
template <typename T>
class Given {
 public:
  Given() = default;
  // One argument only where it converts as plainly as `T value = arg` would.
  template <typename... Args>
    requires(std::is_constructible_v<T, Args...> && (sizeof...(Args) != 1 || (std::is_convertible_v<Args, T> && ...)))
  Given(Args&&... args) : value_(std::in_place, std::forward<Args>(args)...) {}  // NOLINT: implicit on purpose

  T Or(const T& fallback) const { return value_ ? *value_ : fallback; }

 private:
  std::optional<T> value_;
};

// A placement with every field decided: what a builder applies.
struct Placed {
  Anchors anchors = anchor::kCenter;
  Vec2 pivot{0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f};
  std::string name = "Rect";
};

struct Placement {
  Given<Anchors> anchors;
  Given<Vec2> pivot;
  Given<Vec2> position;
  Given<Vec2> size;
  Given<std::string> name;

  // Every field left out taken from the piece's defaults.
  Placed Or(const Placed& defaults) const {
    return {anchors.Or(defaults.anchors), pivot.Or(defaults.pivot), position.Or(defaults.position),
            size.Or(defaults.size), name.Or(defaults.name)};
  }
};

// The placement that asks for exactly this one (a styled piece handing its own down).
inline Placement Exactly(const Placed& placed) {
  return {placed.anchors, placed.pivot, placed.position, placed.size, placed.name};
}

}  // namespace velto::ui
