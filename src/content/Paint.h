#pragma once
// What a shape is filled with: one colour or a linear or radial gradient.
// Gradient stops are interpolated in straight colour.

#include <vector>

#include "content/Point.h"
#include "content/Rgba.h"

namespace zaz::content {

struct GradientStop {
  float at = 0;  ///< 0..1 along the gradient
  Rgba color;
};

class Paint {
 public:
  Paint(Rgba color) : stops_{{0, color}} {}  // NOLINT: a colour is the common paint

  /// Colour runs from `from` (stop 0) to `to` (stop 1), flat beyond both.
  static Paint Linear(Point from, Point to, std::vector<GradientStop> stops);
  /// Colour runs from the centre (stop 0) to the radius (stop 1).
  static Paint Radial(Point centre, float radius, std::vector<GradientStop> stops);

  Rgba At(Point p) const;
  bool solid() const { return kind_ == Kind::Solid; }
  /// The same paint with every alpha multiplied by `factor`.
  Paint Faded(float factor) const;

 private:
  enum class Kind { Solid, Linear, Radial };
  Paint(Kind kind, Point a, Point b, float radius, std::vector<GradientStop> stops);
  Rgba Sample(float t) const;

  Kind kind_ = Kind::Solid;
  Point a_, b_;
  float radius_ = 1;
  std::vector<GradientStop> stops_;
};

}  // namespace zaz::content
