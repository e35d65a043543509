// The X window behind an SDL window, for tools such as xdotool. Kept apart:
// Xlib's macros (Success, None, ...) would clash with the game's names.
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

std::string XWindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return "";
  return std::to_string(info.info.x11.window);
}
