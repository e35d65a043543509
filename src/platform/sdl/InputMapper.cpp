/*
 * Turns SDL events into the scene's own, or into nothing when the game has no use for them.
 * Translate picks the case by event type; pointer events are brought to drawable pixels and then
 * through the letterbox, while keys and buttons go through fixed tables. SetGeometry supplies the
 * scales for pointers, so it has to run again when the window or its drawable changes size. The
 * stick is the one input with memory between events.
 */
#include "platform/sdl/InputMapper.h"

namespace zaz::sdl {

void InputMapper::SetGeometry(int windowW, int windowH, int drawableW, int drawableH, const Letterbox& box) {
  // A window 540 points wide with a 1080 pixel drawable gives 2, so a mouse x of 100 becomes pixel
  // 200. A zero size falls back to 1 instead of dividing by zero.
  pointToPixelX_ = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
  pointToPixelY_ = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
  drawableW_ = static_cast<float>(drawableW);
  drawableH_ = static_cast<float>(drawableH);
  box_ = box;
}

Key InputMapper::KeyOf(SDL_Keycode key, SDL_Scancode scancode) {
  // The letter printed on the key first (Z on AZERTY, W on QWERTY are both
  // "up"), then the key's position, so a layout we do not know still plays.
  switch (key) {
    case SDLK_UP:
    case SDLK_w:
    case SDLK_z:
      return Key::Up;
    case SDLK_DOWN:
    case SDLK_s:
      return Key::Down;
    case SDLK_LEFT:
    case SDLK_a:
    case SDLK_q:
      return Key::Left;
    case SDLK_RIGHT:
    case SDLK_d:
      return Key::Right;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_F3:
      return Key::Debug;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    default:
      break;
  }
  // Reached only when the keycode matched nothing above. On a Cyrillic layout the key in the W
  // position has a keycode not listed there, and its position still gives Up.
  switch (scancode) {
    case SDL_SCANCODE_W:
      return Key::Up;
    case SDL_SCANCODE_S:
      return Key::Down;
    case SDL_SCANCODE_A:
      return Key::Left;
    case SDL_SCANCODE_D:
      return Key::Right;
    default:
      return Key::Unknown;
  }
}

Key InputMapper::ButtonKey(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Enter;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Pause;  // pauses and continues
    default:
      return Key::Unknown;
  }
}

// Works as a latch on each axis. Readings of 20000, 10000, 5000 and 20000 give a move, nothing, a
// release and a second move. The gap between the two thresholds keeps a stick trembling near the
// push point from moving repeatedly.
std::optional<InputEvent> InputMapper::Stick(const SDL_ControllerAxisEvent& e) const {
  const bool horizontal = e.axis == SDL_CONTROLLER_AXIS_LEFTX;
  // The right stick and the triggers also arrive as axis events and are dropped here.
  if (!horizontal && e.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
  int& held = horizontal ? stickX_ : stickY_;
  const int v = e.value;
  // While held, even a swing straight to the opposite side gives no move until a reading falls
  // inside the rest range.
  if (held != 0) {
    if (v > -kStickRest && v < kStickRest) held = 0;  // back at rest: the next push counts
    return std::nullopt;
  }
  if (v < kStickPush && v > -kStickPush) return std::nullopt;
  held = v > 0 ? 1 : -1;
  InputEvent out;
  // SDL's stick y grows downward.
  out.key = horizontal ? (held > 0 ? Key::Right : Key::Left) : (held > 0 ? Key::Down : Key::Up);
  return out;
}

std::optional<InputEvent> InputMapper::Pointer(InputEvent::Type type, float px, float py) const {
  InputEvent e;
  e.type = type;
  // Nothing is clamped: a press on the left bar comes out with a negative x.
  e.position = box_.ToScreen(px, py);
  return e;
}

std::optional<InputEvent> InputMapper::Translate(const SDL_Event& e) const {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches already arrive as fingers; their mouse copies would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return Pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                     static_cast<float>(e.button.x) * pointToPixelX_, static_cast<float>(e.button.y) * pointToPixelY_);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      // The mirror of the mouse case: touches SDL makes up from the mouse are dropped, since the
      // mouse event itself is already handled.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      // Finger positions are fractions of the window, so they scale by the drawable size, not by
      // the point-to-pixel factors.
      return Pointer(e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                     e.tfinger.x * drawableW_, e.tfinger.y * drawableH_);
    case SDL_KEYDOWN: {
      const Key k = KeyOf(e.key.keysym.sym, e.key.keysym.scancode);
      // Holding a key must not walk the avatar across the board; only
      // Backspace repeats, as it does in any text box.
      if (k == Key::Unknown || (e.key.repeat && k != Key::Backspace)) return std::nullopt;
      InputEvent out;
      out.key = k;
      return out;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const Key k = ButtonKey(e.cbutton.button);
      if (k == Key::Unknown) return std::nullopt;
      InputEvent out;
      out.key = k;
      return out;
    }
    case SDL_CONTROLLERAXISMOTION:
      return Stick(e.caxis);
    case SDL_TEXTINPUT: {
      InputEvent out;
      out.key = Key::Text;
      // One event can carry several UTF-8 bytes or characters, so the text is passed on whole.
      out.text = e.text.text;
      return out;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        InputEvent out;
        out.type = InputEvent::Type::FocusLost;
        return out;
      }
      return std::nullopt;
    // Mobile systems announce a move to the background this way; the scene sees it as the same
    // loss of focus.
    case SDL_APP_WILLENTERBACKGROUND: {
      InputEvent out;
      out.type = InputEvent::Type::FocusLost;
      return out;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace zaz::sdl
