#pragma once
// A position in pixels on a canvas: x to the right, y downward (image rows).

#include <cmath>

namespace zaz::content {

struct Point {
  float x = 0, y = 0;

  constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
  constexpr Point operator*(float s) const { return {x * s, y * s}; }
  constexpr float Dot(Point o) const { return x * o.x + y * o.y; }
  float Length() const { return std::sqrt(x * x + y * y); }
  /// Turned about the origin; positive degrees turn +x towards +y.
  Point Rotated(float degrees) const {
    float rad = degrees * 0.017453292f;
    float c = std::cos(rad), s = std::sin(rad);
    return {x * c - y * s, x * s + y * c};
  }
  /// The point at the given angle and distance from this one.
  Point Polar(float degrees, float distance) const { return *this + Point{distance, 0}.Rotated(degrees); }
};

}  // namespace zaz::content
