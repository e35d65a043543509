#pragma once
// The F3 overlay: frames per second, frame time, object count and live
// tweens, in the top left corner of the layout.

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace zaz {
class Scene;
}

namespace zaz::sdl {

class TextCache;

class DebugOverlay {
 public:
  bool visible = false;
  void Toggle() { visible = !visible; }
  /// Counts one frame of `seconds` (real time, before clamping).
  void CountFrame(double seconds);
  /// The lines the overlay shows (also for tests).
  std::vector<std::string> Lines(const Scene& scene, const std::function<size_t()>& tweenCount) const;
  void Draw(SDL_Renderer* renderer, TextCache& text, const Scene& scene, int w, int h,
            const std::function<size_t()>& tweenCount) const;
  /// Counts whether this frame was drawn or skipped as unchanged.
  void CountDrawn(bool drawn);
  bool lastFrameDrawn() const { return lastDrawn_; }
  /// Share of the last half second's frames that were skipped, 0 to 1.
  double skippedShare() const { return skippedShare_; }
  double fps() const { return fps_; }
  double frameMilliseconds() const { return frameMs_; }

 private:
  double windowSeconds_ = 0;  // averaging over half a second keeps the figures readable
  int windowFrames_ = 0;
  bool settled_ = false;
  double fps_ = 0;
  double frameMs_ = 0;
  bool lastDrawn_ = true;
  int windowSkipped_ = 0;
  int windowCounted_ = 0;
  double skippedShare_ = 0;
};

}  // namespace zaz::sdl
