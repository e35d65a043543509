/*
 * Keeps running figures on frame times and skipped frames, and draws them as text over a dark box.
 * CountFrame and CountDrawn gather into separate windows, one closed by elapsed time and the other
 * by a number of calls. Each publishes its result into fields that Lines turns into strings, and
 * Draw lays those strings out. Drawing changes none of the counters.
 */
#include "platform/sdl/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/Scene.h"
#include "platform/sdl/TextCache.h"

namespace zaz::sdl {

namespace {
constexpr double kAveragingSeconds = 0.5;

// fmt must hold one floating-point conversion; text past 63 characters is cut off.
std::string Format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}
}  // namespace

void DebugOverlay::CountFrame(double seconds) {
  // A negative duration counts as zero time but still as a frame.
  windowSeconds_ += std::max(0.0, seconds);
  ++windowFrames_;
  // Until the first full half second the figures follow the frames so far,
  // so the overlay never opens on zeros.
  if (windowSeconds_ < kAveragingSeconds && settled_) return;
  fps_ = windowSeconds_ > 0 ? windowFrames_ / windowSeconds_ : 0;
  // The count was just raised, so this never divides by zero. Thirty frames in 0.5 s give 60 fps
  // and 16.67 ms.
  frameMs_ = 1000.0 * windowSeconds_ / windowFrames_;
  if (windowSeconds_ < kAveragingSeconds) return;
  settled_ = true;
  windowSeconds_ = 0;
  windowFrames_ = 0;
}

void DebugOverlay::CountDrawn(bool drawn) {
  lastDrawn_ = drawn;
  ++windowCounted_;
  windowSkipped_ += drawn ? 0 : 1;
  if (windowCounted_ < 30) return;  // half a second at full rate
  // Twelve skipped out of 30 give 0.4, shown as 40%.
  skippedShare_ = static_cast<double>(windowSkipped_) / windowCounted_;
  windowCounted_ = 0;
  windowSkipped_ = 0;
}

std::vector<std::string> DebugOverlay::Lines(const Scene& scene, const std::function<size_t()>& tweenCount) const {
  std::vector<std::string> lines{Format("%.0f fps", fps_), Format("%.2f ms", frameMs_),
                                 "objects " + std::to_string(scene.objectCount())};
  if (tweenCount) lines.push_back("tweens " + std::to_string(tweenCount()));
  // Frames whose picture had not changed are not drawn again.
  if (skippedShare_ > 0) lines.push_back(Format("unchanged, not drawn: %.0f%%", skippedShare_ * 100));
  return lines;
}

void DebugOverlay::Draw(SDL_Renderer* renderer, TextCache& text, const Scene& scene, int /*w*/, int h,
                        const std::function<size_t()>& tweenCount) const {
  if (!visible) return;
  // A height of 1920 gives 34 pixels; below 672 the floor of 12 holds.
  const int px = std::max(12, h / 56);
  const std::vector<std::string> lines = Lines(scene, tweenCount);
  std::vector<const TextTexture*> textures;
  int width = 0, height = 0;
  for (const std::string& line : lines) {
    const TextTexture* t = text.Get(line, px, 0, TextAlign::Left, nullptr);
    textures.push_back(t);
    if (t) width = std::max(width, t->width);
    // A line without a texture still takes px of height, matching the gap left when drawing below.
    height += t ? t->height : px;
  }
  const int pad = px / 2;
  const SDL_Rect back{0, 0, width + 2 * pad, height + 2 * pad};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 170);
  SDL_RenderFillRect(renderer, &back);
  int y = pad;
  for (const TextTexture* t : textures) {
    if (!t) {
      y += px;
      continue;
    }
    // Text textures may be shared with the interface; set the tint each time.
    SDL_SetTextureColorMod(t->texture, 140, 255, 140);
    SDL_SetTextureAlphaMod(t->texture, 255);
    const SDL_Rect dst{pad, y, t->width, t->height};
    SDL_RenderCopy(renderer, t->texture, nullptr, &dst);
    y += t->height;
  }
}

}  // namespace zaz::sdl
