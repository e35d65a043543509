#pragma once
// Reading back what a renderer has drawn, for screenshots and tests.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zaz::sdl {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  ///< rows top to bottom, 0xAARRGGBB
  bool empty() const { return argb.empty(); }
  uint32_t At(int x, int y) const {
    return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

/// The whole render target (whatever the viewport), or empty on failure.
Pixels ReadPixels(SDL_Renderer* renderer);

/// Writes pixels as PNG; false (and SDL's error in `error`) on failure.
bool WritePng(const Pixels& pixels, const std::string& path, std::string* error = nullptr);

}  // namespace zaz::sdl
