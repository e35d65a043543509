/*
 * Turns picture names into SDL textures and remembers every answer, misses included, until the
 * cache is destroyed. A first request goes from Get through Upload to Make; when no texture
 * results, the one shared checkerboard is stored under that name instead. Find runs the same path
 * and turns a placeholder into null, while White and SoftDot build their textures on first use.
 * The renderer must outlive the cache, whose destructor frees the textures.
 */
#include "platform/sdl/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "content/Image.h"
#include "engine/Log.h"

namespace zaz::sdl {

namespace {
// Byte order r, g, b, a in memory, as content images are laid out.
constexpr Uint32 kRgbaFormat = SDL_PIXELFORMAT_RGBA32;

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int w, int h, const void* pixels) {
  SDL_Texture* t = SDL_CreateTexture(renderer, kRgbaFormat, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);  // content is straight alpha
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}
}  // namespace

// The default lookup steps in only when both sources are empty. images_ is declared before
// painter_, so this test still sees the painter parameter before it is moved from.
TextureCache::TextureCache(SDL_Renderer* renderer, ImageLookup images, bool keepPixels, ImagePainter painter)
    : renderer_(renderer),
      images_(images || painter ? std::move(images) : DefaultImageLookup()),
      painter_(std::move(painter)),
      keepPixels_(keepPixels) {}

TextureCache::~TextureCache() {
  // Missing names hold copies of placeholder_ that point to one texture, so they are skipped here
  // and it is destroyed once below.
  for (auto& [name, entry] : byName_)
    if (!entry.placeholder && entry.texture) SDL_DestroyTexture(entry.texture);
  if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
  if (white_) SDL_DestroyTexture(white_);
  if (softDot_.texture) SDL_DestroyTexture(softDot_.texture);
}

const SpriteTexture* TextureCache::Find(std::string_view name, Log* log) {
  const SpriteTexture& t = Get(name, log);
  return t.placeholder ? nullptr : &t;
}

const SpriteTexture& TextureCache::Get(std::string_view name, Log* log) {
  auto it = byName_.find(std::string(name));
  if (it != byName_.end()) return it->second;
  SpriteTexture t = Upload(name);
  if (!t.texture) {
    if (log) log->Warning("no picture for sprite '" + std::string(name) + "', drawing a placeholder");
    if (!placeholder_.texture) placeholder_ = MakePlaceholder();
    t = placeholder_;
  }
  // Map nodes stay put when the table grows and no entry is erased, so returned references last as
  // long as the cache.
  return byName_.emplace(std::string(name), t).first->second;
}

SpriteTexture TextureCache::Upload(std::string_view name) {
  content::Image painted;  // a painter's picture lives until it is uploaded
  const content::Image* image = nullptr;
  if (images_) {
    image = images_(name);
  } else if (painter_) {
    painted = painter_(name);
    image = &painted;
  }
  // Widening before multiplying keeps large sizes from overflowing int; a 4x3 picture needs 48
  // bytes.
  if (!image || image->empty() ||
      image->pixels.size() < static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
    return {};
  SpriteTexture t = Make(image->width, image->height, image->pixels.data());
  // Half the shorter side is the limit, so opposite borders cannot overlap: a 20x12 picture gets
  // at most 6.
  t.border = std::clamp(image->border, 0, std::min(image->width, image->height) / 2);
  return t;
}

SpriteTexture TextureCache::MakePlaceholder() {
  // Magenta and dark checks: unmistakable, and still shows rotation and flips.
  constexpr int kSize = 8;
  std::array<uint8_t, kSize * kSize * 4> px{};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool light = ((x / 4) + (y / 4)) % 2 == 0;
      uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = light ? 255 : 90;
      p[1] = 0;
      p[2] = light ? 255 : 90;
      p[3] = 255;
    }
  SpriteTexture t = Make(kSize, kSize, px.data());
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
  t.placeholder = true;
  return t;
}

SpriteTexture TextureCache::Make(int w, int h, const uint8_t* rgba) {
  SpriteTexture t;
  t.texture = MakeTexture(renderer_, w, h, rgba);
  t.width = w;
  t.height = h;
  if (keepPixels_) t.pixels = std::make_shared<const Raster>(RasterFromRgba(rgba, w, h, w * 4));
  return t;
}

SDL_Texture* TextureCache::White() {
  if (!white_) {
    const uint8_t px[4] = {255, 255, 255, 255};
    white_ = MakeTexture(renderer_, 1, 1, px);
  }
  return white_;
}

const SpriteTexture& TextureCache::SoftDot() {
  if (softDot_.texture) return softDot_;
  constexpr int kSize = 16;
  std::array<uint8_t, kSize * kSize * 4> px{};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      // Capping d at 1 keeps the corners at alpha 0, where the square below would otherwise rise
      // again. The four central pixels, at d about 0.088, get alpha 212.
      const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      const float a = (1 - d) * (1 - d);
      uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  softDot_ = Make(kSize, kSize, px.data());
  return softDot_;
}

}  // namespace zaz::sdl
