#pragma once
// Input events as the front end hands them to the scene. Pointer positions are
// screen pixels with the origin at the bottom left, like every screen point.

#include <string>

#include "engine/Math.h"

namespace zaz {

enum class Key { Unknown, Up, Down, Left, Right, Escape, Debug, Enter, Space, Backspace, Text, Pause };

struct InputEvent {
  enum class Type { PointerDown, PointerUp, Key, FocusLost };
  Type type = Type::Key;
  Vector2 position;  ///< pointer events
  Key key = Key::Unknown;
  std::string text;  ///< Key::Text
};

}  // namespace zaz
