#pragma once
// Where art is drawn: a float RGBA surface, premultiplied while drawing so
// that blending and blurring are plain sums, turned into a straight-alpha
// Image at the end. Pixel (x, y) covers [x, x+1) x [y, y+1); shapes are
// sampled at pixel centres.

#include "content/Image.h"
#include "content/Paint.h"
#include "content/Shape.h"

namespace zaz::content {

enum class Blend {
  Over,   ///< normal painting
  Add,    ///< light added on top (glints, neon cores)
  Atop,   ///< paint only where something is already drawn, keeping its alpha
  Erase,  ///< cut away what is drawn, by the paint's alpha
};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  void Fill(const Shape& shape, const Paint& paint, Blend blend = Blend::Over);
  void Stroke(const Shape& shape, float width, const Paint& paint, Blend blend = Blend::Over);
  /// A blurred copy of the shape in one colour, for neon halos: draw it
  /// before the shape so it sits underneath. `radius` is the blur's spread
  /// in pixels; `strength` scales the halo's opacity.
  void Glow(const Shape& shape, float radius, Rgba color, float strength = 1, Blend blend = Blend::Over);

  /// The finished picture, straight alpha.
  Image ToImage() const;

 private:
  struct Span {
    int x0, y0, x1, y1;
  };
  Span Clip(const Box& box) const;
  float* PixelAt(int x, int y);

  int width_;
  int height_;
  std::vector<float> pixels_;  ///< premultiplied r, g, b, a
};

}  // namespace zaz::content
