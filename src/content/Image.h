#pragma once
// A finished picture: 8-bit RGBA, rows top to bottom, STRAIGHT alpha (colour
// channels are not multiplied by alpha), which is what PNG stores and what
// the front end uploads as a texture.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zaz::content {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  ///< width * height * 4 bytes: r, g, b, a
  /// Pixels per world unit when the image is drawn as a sprite.
  float pixelsPerUnit = 100;
  /// Nine-slice border in pixels (0: stretch the whole image).
  int border = 0;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* At(int x, int y) const { return &pixels[Offset(x, y)]; }
  uint8_t* At(int x, int y) { return &pixels[Offset(x, y)]; }
  uint8_t Alpha(int x, int y) const { return At(x, y)[3]; }

 private:
  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  }
};

}  // namespace zaz::content
