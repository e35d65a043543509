/*
 * Hands a link to SDL and turns its zero-for-success result into a bool, logging SDL's error
 * otherwise.
 */
#include "platform/sdl/UrlOpener.h"

#include <SDL.h>

#include "engine/Log.h"

namespace zaz::sdl {

bool OpenUrl(const std::string& url, Log& log) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log.Write(std::string("le systeme n'ouvre pas le lien : ") + SDL_GetError());
  return false;
}

}  // namespace zaz::sdl
