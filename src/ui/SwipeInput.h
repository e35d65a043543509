#pragma once
// A swipe on the game area as a move: a pointer (finger or mouse) pressed,
// dragged past a small distance and released is a move in the drag's main
// direction, exactly as the arrow of that direction. A press released where
// it started stays a tap (the buttons take it).

#include <optional>
#include <string>

#include "engine/Input.h"

namespace zaz {

class SwipeInput {
 public:
  /// The shortest drag that counts, as a share of the screen's height.
  static constexpr float kMinimumShare = 0.03f;

  /// Feeds one pointer event; the direction word ("Up", "Bottom", "Left",
  /// "Right") when it ends a swipe on a screen `screenHeight` pixels high.
  std::optional<std::string> Feed(const InputEvent& e, float screenHeight);

 private:
  bool down_ = false;
  Vector2 start_;
};

}  // namespace zaz
