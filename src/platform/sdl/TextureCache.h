#pragma once
// Sprite textures by name, uploaded once per renderer from the game's art.
// A missing name gets a magenta placeholder (logged once), so a typo shows on
// screen instead of silently drawing nothing.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/Frontend.h"

struct SDL_Texture;

namespace zaz {
class Log;
}

namespace zaz::sdl {

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  int border = 0;  ///< nine-slice border in pixels (0: stretch)
  bool placeholder = false;
};

class TextureCache {
 public:
  TextureCache(SDL_Renderer* renderer, ImageLookup images);
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  /// Never null texture: falls back to the placeholder.
  const SpriteTexture& Get(std::string_view name, Log* log = nullptr);
  /// Null when the art has no picture of that name (no placeholder).
  const SpriteTexture* Find(std::string_view name, Log* log = nullptr);
  /// A 1x1 white texture for untextured quads that still need a texture.
  SDL_Texture* White();
  /// A round spot fading to its edge, for particles without a sprite.
  SDL_Texture* SoftDot();

 private:
  SpriteTexture Upload(std::string_view name);
  SpriteTexture MakePlaceholder();

  SDL_Renderer* renderer_;
  ImageLookup images_;
  std::unordered_map<std::string, SpriteTexture> byName_;
  SpriteTexture placeholder_;
  SDL_Texture* white_ = nullptr;
  SDL_Texture* softDot_ = nullptr;
};

}  // namespace zaz::sdl
