#pragma once
// SDL events as the scene's input events. Pointer positions arrive in window
// points (mouse) or window fractions (touch) and leave as screen points of
// the letterboxed area, origin bottom left. Keys are read by layout (keycode)
// and by position (scancode), so WASD on QWERTY and ZQSD on AZERTY both move.

#include <SDL.h>

#include <optional>

#include "engine/Input.h"
#include "platform/sdl/Letterbox.h"

namespace zaz::sdl {

class InputMapper {
 public:
  /// Window size in points, drawable size in pixels (they differ on high-DPI
  /// screens), and where the layout sits in the drawable.
  void SetGeometry(int windowW, int windowH, int drawableW, int drawableH, const Letterbox& box);

  /// The scene event for an SDL event, or nothing for events the game
  /// does not take (key repeats of moves, synthetic mouse from touch, ...).
  std::optional<InputEvent> Translate(const SDL_Event& e) const;

  static Key KeyOf(SDL_Keycode key, SDL_Scancode scancode);
  /// A game controller's button: the D-pad moves, A is the menu's play
  /// request (as Enter), B and Back as Escape.
  static Key ButtonKey(Uint8 button);

  /// The left stick moves once per push: past half way along one axis is
  /// a move, and the stick must come back under a quarter before the next.
  static constexpr Sint16 kStickPush = 16384;
  static constexpr Sint16 kStickRest = 8192;

 private:
  std::optional<InputEvent> Pointer(InputEvent::Type type, float px, float py) const;
  std::optional<InputEvent> Stick(const SDL_ControllerAxisEvent& e) const;
  // Which way the stick was last pushed on each axis (0: at rest). Mutable:
  // reading an axis event moves it, the mapping stays a pure translation.
  mutable int stickX_ = 0;
  mutable int stickY_ = 0;
  float pointToPixelX_ = 1;
  float pointToPixelY_ = 1;
  float drawableW_ = kLayoutWidth;
  float drawableH_ = kLayoutHeight;
  Letterbox box_;
};

}  // namespace zaz::sdl
