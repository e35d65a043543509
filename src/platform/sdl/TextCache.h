#pragma once
// Rendered text as textures. Text is rasterised once in white and tinted when
// drawn, so colour and alpha tweens reuse the same texture; the cache keeps
// the most recently used strings up to a cap. With keepPixels each string
// also keeps its pixels in memory, for the software compositor.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sdl/DrawTarget.h"
#include "platform/sdl/Raster.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace zaz {
class Log;
}

namespace zaz::sdl {

enum class TextAlign { Left, Center, Right };

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  std::shared_ptr<const Raster> pixels;  ///< premultiplied copy, with keepPixels only

  Picture picture() const { return {texture, pixels.get(), width, height, true}; }
};

/// The most room a string can take once rendered, in pixels.
struct TextExtent {
  int width = 0;
  int height = 0;
};

class TextCache {
 public:
  /// Opens the font lazily; with no font every Get returns nullptr.
  TextCache(SDL_Renderer* renderer, std::string fontPath, size_t capacity = 256, bool keepPixels = false);
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  /// White text of `pixelSize`, wrapped at wrapWidth pixels (0: only at
  /// line breaks), lines aligned as asked. Null for empty text or no font.
  const TextTexture* Get(const std::string& utf8, int pixelSize, int wrapWidth, TextAlign align, Log* log);
  /// At least the size Get would render the string at, found without
  /// rendering it (a string off screen need not be drawn to know it stays
  /// there); kept for the next ask. Null for empty text or no font.
  const TextExtent* Extent(const std::string& utf8, int pixelSize, int wrapWidth, Log* log);
  /// The exact size Get renders the string at (measured by rendering it
  /// once, without a texture); kept for the next ask. Null as for Get.
  const TextExtent* Size(const std::string& utf8, int pixelSize, int wrapWidth, Log* log);
  bool hasFont();
  size_t size() const { return entries_.size(); }
  size_t capacity() const { return capacity_; }

 private:
  struct Entry {
    std::string key;
    TextTexture value;
  };
  TTF_Font* Font(int pixelSize, Log* log);
  TextTexture Render(const std::string& utf8, int pixelSize, int wrapWidth, TextAlign align, Log* log);
  void EvictOverCapacity();

  SDL_Renderer* renderer_;
  std::string fontPath_;
  size_t capacity_;
  bool keepPixels_;
  bool ttfReady_ = false;
  bool fontFailed_ = false;
  TTF_Font* font_ = nullptr;
  int fontPixels_ = 0;        ///< the size font_ is set to
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::unordered_map<std::string, TextExtent> extents_;
  std::unordered_map<std::string, TextExtent> sizes_;
};

/// The largest font size, from fontSize down to minFontSize (canvas units),
/// at which the string as rendered lies inside a rect of rectW x rectH
/// screen pixels, the text being drawn at `relativeScale` of its pixels and
/// wrapped at the rect's width; minFontSize when none does, fontSize when
/// minFontSize is 0 or above it, or there is no font.
int FitFontSize(TextCache& cache, const std::string& utf8, int fontSize, int minFontSize, float canvasScale,
                float rectW, float rectH, float relativeScale, Log* log);

}  // namespace zaz::sdl
