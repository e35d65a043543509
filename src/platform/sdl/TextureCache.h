#pragma once
// Sprite textures by name, uploaded once per renderer from the game's art.
// A missing name gets a magenta placeholder (logged once), so a typo shows on
// screen instead of silently drawing nothing. With keepPixels each picture
// also keeps its pixels in memory, for the software compositor. Pictures come
// from a lookup (kept by their owner) or, without one, from a painter whose
// pixels go once uploaded; with neither, from the game's art catalogue.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/DrawTarget.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/Raster.h"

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
  std::shared_ptr<const Raster> pixels;  ///< premultiplied copy, with keepPixels only

  Picture picture() const { return {texture, pixels.get(), width, height, !placeholder}; }
};

class TextureCache {
 public:
  TextureCache(SDL_Renderer* renderer, ImageLookup images, bool keepPixels = false, ImagePainter painter = {});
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
  const SpriteTexture& SoftDot();

 private:
  SpriteTexture Upload(std::string_view name);
  SpriteTexture MakePlaceholder();
  SpriteTexture Make(int w, int h, const uint8_t* rgba);

  SDL_Renderer* renderer_;
  ImageLookup images_;
  ImagePainter painter_;
  bool keepPixels_;
  std::unordered_map<std::string, SpriteTexture> byName_;
  SpriteTexture placeholder_;
  SDL_Texture* white_ = nullptr;
  SpriteTexture softDot_;
};

}  // namespace zaz::sdl
