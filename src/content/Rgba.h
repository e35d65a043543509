#pragma once
// A colour while drawing: floats 0..1, straight (not premultiplied) alpha.

#include <algorithm>
#include <cstdint>

namespace zaz::content {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;

  /// 0xRRGGBB with a separate alpha, the way the palette is written.
  static constexpr Rgba Hex(uint32_t rgb, float alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
  constexpr Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  /// Straight interpolation; t 0 gives this colour, 1 gives other.
  constexpr Rgba Mix(Rgba other, float t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
  }
  /// Lighter (amount > 0, towards white) or darker (amount < 0, towards black).
  constexpr Rgba Shade(float amount) const {
    Rgba end = amount > 0 ? Rgba{1, 1, 1, a} : Rgba{0, 0, 0, a};
    return Mix(end, amount > 0 ? amount : -amount);
  }
};

}  // namespace zaz::content
