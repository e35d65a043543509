/*
 * Turns strings into white textures through one shared font and keeps the results under keys built
 * from size, wrap, alignment and text. Get answers from a list ordered by last use, with a map
 * into it for lookup, and renders only on a miss. Extent gives an upper bound by measuring alone,
 * while Size renders to a surface to learn the exact dimensions; each has its own map. FitFontSize
 * steps through font sizes using Size. All of them reach the font through Font, which changes its
 * size as needed, so the font's state holds only until the next call.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace zaz::sdl {

namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 512;

// The text goes last, so slashes inside it cannot be confused with the separators: "Hi" at 24
// pixels, wrap 300, centred, gives "24/300/1/Hi".
std::string MakeKey(const std::string& utf8, int px, int wrap, TextAlign align) {
  return std::to_string(px) + '/' + std::to_string(wrap) + '/' + std::to_string(static_cast<int>(align)) + '/' + utf8;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath, size_t capacity, bool keepPixels)
    : renderer_(renderer),
      fontPath_(std::move(fontPath)),
      capacity_(std::max<size_t>(capacity, 1)),
      keepPixels_(keepPixels) {
  // TTF_Init counts its callers, so several caches may live at once.
  ttfReady_ = TTF_Init() == 0;
}

// The font must close before TTF_Quit, and the renderer must still exist here because the textures
// belong to it.
TextCache::~TextCache() {
  for (auto& e : entries_) SDL_DestroyTexture(e.value.texture);
  if (font_) TTF_CloseFont(font_);
  if (ttfReady_) TTF_Quit();
}

// Also true before the first open has been tried; it turns false for good once an open fails,
// which also keeps that error from being logged again.
bool TextCache::hasFont() { return ttfReady_ && !fontPath_.empty() && !fontFailed_; }

TTF_Font* TextCache::Font(int px, Log* log) {
  if (!hasFont()) return nullptr;
  // One open font set to each size in turn: every open size would hold its
  // own copy of the font's tables, and strings are rendered once anyway.
  if (font_ && fontPixels_ == px) return font_;
  if (font_ && TTF_SetFontSize(font_, px) == 0) {
    fontPixels_ = px;
    return font_;
  }
  // Reached with no font open yet, or when the open one refused the new size and has to be opened
  // afresh.
  if (font_) TTF_CloseFont(font_);
  font_ = TTF_OpenFont(fontPath_.c_str(), px);
  fontPixels_ = px;
  if (!font_) {
    fontFailed_ = true;
    if (log) log->Error("cannot open font " + fontPath_ + " (" + TTF_GetError() + "); drawing no text");
    return nullptr;
  }
  return font_;
}

const TextTexture* TextCache::Get(const std::string& utf8, int px, int wrap, TextAlign align, Log* log) {
  if (utf8.empty()) return nullptr;
  // Clamping comes before the key is built, so sizes 2 and 3 share the entry for 4.
  px = std::clamp(px, kMinPixels, kMaxPixels);
  wrap = std::max(wrap, 0);
  const std::string key = MakeKey(utf8, px, wrap, align);
  auto it = index_.find(key);
  if (it != index_.end()) {
    // Splicing moves the node without invalidating its iterator, so index_ needs no update.
    entries_.splice(entries_.begin(), entries_, it->second);  // now the most recent
    return &entries_.front().value;
  }
  TextTexture t = Render(utf8, px, wrap, align, log);
  if (!t.texture) return nullptr;
  entries_.push_front({key, t});
  index_[key] = entries_.begin();
  // The new entry is at the front and capacity_ is at least 1, so eviction never takes the one
  // returned. The pointer lasts only until a later Get evicts that entry.
  EvictOverCapacity();
  return &entries_.front().value;
}

const TextExtent* TextCache::Extent(const std::string& utf8, int px, int wrap, Log* log) {
  if (utf8.empty()) return nullptr;
  px = std::clamp(px, kMinPixels, kMaxPixels);
  wrap = std::max(wrap, 0);
  const std::string key = MakeKey(utf8, px, wrap, TextAlign::Left);  // the size is the same for every alignment
  if (auto it = extents_.find(key); it != extents_.end()) return &it->second;
  TTF_Font* font = Font(px, log);
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return nullptr;
  // Wrapped text is at most the wrap wide, and one line high when all of it
  // fits the wrap in one measure (the test the wrapping itself starts with),
  // else at most a line per character. Lines cut at line breaks are no wider
  // than the whole string (a character's width of slack for kerning).
  const bool breaks = utf8.find_first_of("\n\r") != std::string::npos;
  // Counts UTF-8 characters by skipping continuation bytes: "é" is two bytes but counts once,
  // comparable with the count TTF_MeasureUTF8 gives.
  const int characters =
      static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  int lines = 1;
  if (wrap > 0 && !breaks) {
    int extent = 0, fitting = 0;
    if (TTF_MeasureUTF8(font, utf8.c_str(), wrap, &extent, &fitting) != 0) return nullptr;
    if (fitting < characters) lines = characters + 1;
  } else if (breaks) {
    lines = characters + 1;
  }
  const int skip = TTF_FontLineSkip(font);
  TextExtent e;
  e.width = wrap > 0 ? wrap : w + px;
  // With px 20, h and skip 24, four characters that do not fit the wrap count as 5 lines: 24 + 24
  // * 4 + 20 = 140.
  e.height = std::max(h, skip) + skip * (lines - 1) + px;
  // Emptied whole rather than by age, which makes pointers from earlier calls invalid.
  if (extents_.size() >= 4 * capacity_) extents_.clear();
  return &extents_.emplace(key, e).first->second;
}

const TextExtent* TextCache::Size(const std::string& utf8, int px, int wrap, Log* log) {
  if (utf8.empty()) return nullptr;
  px = std::clamp(px, kMinPixels, kMaxPixels);
  wrap = std::max(wrap, 0);
  const std::string key = MakeKey(utf8, px, wrap, TextAlign::Left);
  if (auto it = sizes_.find(key); it != sizes_.end()) return &it->second;
  TTF_Font* font = Font(px, log);
  if (!font) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  // Must match the choice in Render, or the size reported would differ from the one drawn.
  const bool multiline = wrap > 0 || utf8.find('\n') != std::string::npos;
  SDL_Surface* surface = multiline
                             ? TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, static_cast<Uint32>(wrap))
                             : TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  if (!surface) return nullptr;
  const TextExtent e{surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (sizes_.size() >= 4 * capacity_) sizes_.clear();
  return &sizes_.emplace(key, e).first->second;
}

int FitFontSize(TextCache& cache, const std::string& utf8, int fontSize, int minFontSize, float canvasScale,
                float rectW, float rectH, float rel, Log* log) {
  if (minFontSize <= 0 || minFontSize >= fontSize || utf8.empty() || rel <= 0) return fontSize;
  // The rect is in screen pixels and the wrap in the text's own: 200 wide at rel 0.5 wraps at 400.
  const int wrap = static_cast<int>(rectW / rel);
  // Shrinks by steps of about a sixteenth: a few measures, each kept.
  for (int size = fontSize; size > minFontSize; size -= std::max(1, size / 16)) {
    const int px = static_cast<int>(std::lround(static_cast<float>(size) * canvasScale));
    const TextExtent* e = cache.Size(utf8, px, wrap, log);
    if (!e) return fontSize;
    if (static_cast<float>(e->width) * rel <= rectW + 0.5f && static_cast<float>(e->height) * rel <= rectH + 0.5f)
      return size;
  }
  // Returned without being measured: from 40 down to 30 the loop tries 40, 38, 36, 34 and 32, then
  // gives 30.
  return minFontSize;
}

TextTexture TextCache::Render(const std::string& utf8, int px, int wrap, TextAlign align, Log* log) {
  TTF_Font* font = Font(px, log);
  if (!font) return {};
  const SDL_Color white{255, 255, 255, 255};
  const bool multiline = wrap > 0 || utf8.find('\n') != std::string::npos;
  SDL_Surface* surface = nullptr;
  if (multiline) {
    // Alignment stays set on the shared font, so it is set again before each multi-line render.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, static_cast<Uint32>(wrap));
  } else {
    surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  }
  if (!surface) {
    if (log) log->Warning(std::string("cannot render text: ") + TTF_GetError());
    return {};
  }
  TextTexture t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  t.width = surface->w;
  t.height = surface->h;
  // The pixels are read from the surface, so this must come before it is freed.
  if (keepPixels_ && t.texture) t.pixels = std::make_shared<const Raster>(RasterFromSurface(surface));
  SDL_FreeSurface(surface);
  if (t.texture) {
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  }
  return t;
}

void TextCache::EvictOverCapacity() {
  while (entries_.size() > capacity_) {
    Entry& last = entries_.back();
    SDL_DestroyTexture(last.value.texture);
    // The key lives in the entry, so the index is cleared before the entry is popped.
    index_.erase(last.key);
    entries_.pop_back();
  }
}

}  // namespace zaz::sdl
