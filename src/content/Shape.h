#pragma once
// A region of the canvas as a signed distance field in pixels: negative
// inside, positive outside, zero on the edge. Coverage for anti-aliasing is
// read off the distance at each pixel centre, so edges are smooth at any
// size without supersampling. Combinations (union, cut, outline) work on the
// distances, which stay exact near the edges where coverage is decided.

#include <functional>
#include <vector>

#include "content/Box.h"
#include "content/Point.h"

namespace zaz::content {

class Shape {
 public:
  using Field = std::function<float(Point)>;

  Shape(Field field, Box box) : field_(std::move(field)), box_(box) {}

  float Distance(Point p) const { return field_(p); }
  /// Every pixel the shape can cover lies inside this box.
  const Box& box() const { return box_; }

  static Shape Circle(Point centre, float radius);
  /// Close to exact near the edge, which is all coverage needs; never more
  /// than the true distance further away.
  static Shape Ellipse(Point centre, float radiusX, float radiusY);
  static Shape RoundedRect(Point centre, float halfWidth, float halfHeight, float cornerRadius);
  /// Any simple polygon, either winding; inside follows the even-odd rule.
  static Shape Polygon(std::vector<Point> points);
  /// A line with round caps.
  static Shape Segment(Point from, Point to, float thickness);
  static Shape Polyline(std::vector<Point> points, float thickness);
  /// Part of a circle's rim from one angle to another (degrees, clockwise on
  /// screen as y points down), with round caps.
  static Shape Arc(Point centre, float radius, float fromDegrees, float toDegrees, float thickness);
  /// A regular polygon or star: points alternate between the two radii when
  /// innerRadius differs from outerRadius.
  static Shape Star(Point centre, int tips, float outerRadius, float innerRadius, float rotationDegrees = -90);
  /// Parallel bands across a box: `width` of every `period` pixels, turned by
  /// the angle (0: vertical bands). Intersect it with a shape to hatch it.
  static Shape Stripes(Box box, float period, float width, float angleDegrees);
  /// Everything below the line through `point` (y grows downward) turned by
  /// the angle; meant for cutting shapes with Intersect.
  static Shape HalfPlane(Point point, float angleDegrees, Box box);

  /// A band of the given width centred on the edge.
  Shape Outline(float width) const;
  /// Edge pushed out (or in, when negative); corners round off.
  Shape Grown(float by) const;
  Shape Union(const Shape& other) const;
  Shape Intersect(const Shape& other) const;
  Shape Minus(const Shape& other) const;
  Shape Moved(Point by) const;
  Shape Rotated(float degrees, Point pivot) const;
  Shape Scaled(float factor, Point pivot) const;
  /// Stretched along x and y about a pivot; distances become approximate, so
  /// keep the factors near 1.
  Shape Stretched(float factorX, float factorY, Point pivot) const;

 private:
  Field field_;
  Box box_;
};

}  // namespace zaz::content
