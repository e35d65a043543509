#pragma once
// Pictures in memory for the software compositor: 32-bit pixels 0xAARRGGBB
// (SDL's ARGB8888), colour premultiplied by alpha, rows packed. Each source
// picture gets a serial so caches can key on it without holding pointers.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace zaz::sdl {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;  ///< premultiplied ARGB, width * height
  uint64_t serial = 0;       ///< 0 for derived pictures (scaled copies)

  bool empty() const { return width <= 0 || height <= 0; }
  size_t bytes() const { return px.size() * sizeof(uint32_t); }
  const uint32_t* Row(int y) const { return px.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  uint32_t* Row(int y) { return px.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

/// Straight-alpha bytes r, g, b, a (content images) as a premultiplied raster
/// with a fresh serial.
Raster RasterFromRgba(const uint8_t* rgba, int width, int height, int pitchBytes);
/// Any SDL surface (converted as needed), straight alpha, with a fresh serial.
Raster RasterFromSurface(SDL_Surface* surface);

/// How a picture lies on screen once it is upright: turned a quarter
/// (picture x runs down the screen) and/or reversed along either of its axes.
struct Orientation {
  bool transposed = false;  ///< picture x along screen y, picture y along screen x
  bool reverseU = false;    ///< picture x runs against the screen axis it lies on
  bool reverseV = false;    ///< same for picture y
  int Bits() const { return (transposed ? 1 : 0) | (reverseU ? 2 : 0) | (reverseV ? 4 : 0); }
};

struct SourceRect {
  int x, y, w, h;
};

/// `from` (a part of src) resampled to w x h: averaging the covered source
/// pixels when shrinking, bilinear when growing; `smooth` false picks the
/// nearest pixel (crisp placeholder checks).
Raster Resampled(const Raster& src, SourceRect from, int w, int h, bool smooth);
/// The whole picture laid upright on a w x h screen rectangle.
Raster Oriented(const Raster& src, int w, int h, Orientation o, bool smooth);

}  // namespace zaz::sdl
