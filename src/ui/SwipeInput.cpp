#include "ui/SwipeInput.h"

#include <cmath>

namespace zaz {

std::optional<std::string> SwipeInput::Feed(const InputEvent& e, float screenHeight) {
  if (e.type == InputEvent::Type::PointerDown) {
    down_ = true;
    start_ = e.position;
    return std::nullopt;
  }
  if (e.type == InputEvent::Type::FocusLost) down_ = false;
  if (e.type != InputEvent::Type::PointerUp || !down_) return std::nullopt;
  down_ = false;
  const Vector2 d = e.position - start_;
  if (d.magnitude() < kMinimumShare * screenHeight) return std::nullopt;
  // Screen points grow upward, so a drag up has a positive y.
  if (std::fabs(d.x) > std::fabs(d.y)) return std::string(d.x > 0 ? "Right" : "Left");
  return std::string(d.y > 0 ? "Up" : "Bottom");
}

}  // namespace zaz
