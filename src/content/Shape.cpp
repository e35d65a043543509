/*
 * Builds shapes as closures that answer one question: how far is this point from the edge. The
 * factories capture their measurements by value, and the combining methods copy the fields they
 * start from into a new closure, so a result does not depend on the life of its sources. A query
 * runs down through the nested closures, which makes its cost grow with the number of combined
 * parts. Each result also gets a box worked out beside the field; nothing checks one against the
 * other, so a change to a field needs the matching change to its box.
 */
#include "content/Shape.h"

#include <algorithm>
#include <cmath>

namespace zaz::content {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float DistanceToSegment(Point p, Point a, Point b) {
  Point ab = b - a, ap = p - a;
  float len2 = ab.Dot(ab);
  // The clamp makes points past an end measure to that end: from (0,0)-(10,0), the point (13,4)
  // has t 1.3, cut to 1, and distance 5. A segment of no length acts as the point a.
  float t = len2 > 0 ? Clamp01(ap.Dot(ab) / len2) : 0;
  return (ap - ab * t).Length();
}

Box BoxOf(const std::vector<Point>& points, float margin) {
  // Needs at least one point; callers check or supply that themselves.
  Box b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (Point p : points) b = b.Union({p.x, p.y, p.x, p.y});
  return b.Grown(margin);
}

}  // namespace

Shape Shape::Circle(Point centre, float radius) {
  return Shape([=](Point p) { return (p - centre).Length() - radius; }, Box::Around(centre, radius, radius));
}

Shape Shape::Ellipse(Point centre, float radiusX, float radiusY) {
  float minRadius = std::min(radiusX, radiusY);
  return Shape(
      [=](Point p) {
        Point q = p - centre;
        float k0 = Point{q.x / radiusX, q.y / radiusY}.Length();
        // Far from the edge a safe underestimate, so no distance ever claims
        // more room than there is; near it a close estimate for smooth edges.
        float bound = (k0 - 1) * minRadius;
        if (std::abs(bound) > 2) return bound;
        // With radii 20 and 10, a point 22 right of the centre has k0 1.1 and k1 0.055, giving the
        // true distance 2, where the bound says only 1.
        float k1 = Point{q.x / (radiusX * radiusX), q.y / (radiusY * radiusY)}.Length();
        // Reached only at the centre of a small ellipse, where the division would be 0 by 0.
        if (k1 <= 0) return -minRadius;
        return k0 * (k0 - 1) / k1;
      },
      Box::Around(centre, radiusX, radiusY));
}

Shape Shape::RoundedRect(Point centre, float halfWidth, float halfHeight, float cornerRadius) {
  float r = std::clamp(cornerRadius, 0.0f, std::min(halfWidth, halfHeight));
  return Shape(
      [=](Point p) {
        // Measures to a rectangle shrunk by r, then takes r off again. With half sizes 10 and r 4,
        // the offset (9,10) gives q (3,4), length 5 and distance 1: inside the square but outside
        // the rounded corner.
        float qx = std::abs(p.x - centre.x) - (halfWidth - r);
        float qy = std::abs(p.y - centre.y) - (halfHeight - r);
        float outside = Point{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
      },
      Box::Around(centre, halfWidth, halfHeight));
}

Shape Shape::Polygon(std::vector<Point> points) {
  if (points.size() < 3) return Shape([](Point) { return 1e9f; }, Box{});
  // Taken before the points are moved into the closure.
  Box box = BoxOf(points, 0);
  return Shape(
      [pts = std::move(points)](Point p) {
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          // An edge with equal y at both ends fails the crossing test, so its division never has a
          // zero divisor.
          Point a = pts[i], b = pts[j];
          best = std::min(best, DistanceToSegment(p, a, b));
          // Crossing count along +x decides inside for either winding.
          if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -best : best;
      },
      box);
}

Shape Shape::Segment(Point from, Point to, float thickness) {
  float half = thickness / 2;
  return Shape([=](Point p) { return DistanceToSegment(p, from, to) - half; }, BoxOf({from, to}, half));
}

Shape Shape::Polyline(std::vector<Point> points, float thickness) {
  if (points.size() < 2) return Shape([](Point) { return 1e9f; }, Box{});
  float half = thickness / 2;
  Box box = BoxOf(points, half);
  return Shape(
      [pts = std::move(points), half](Point p) {
        float best = 1e30f;
        for (size_t i = 1; i < pts.size(); ++i) best = std::min(best, DistanceToSegment(p, pts[i - 1], pts[i]));
        return best - half;
      },
      box);
}

Shape Shape::Arc(Point centre, float radius, float fromDegrees, float toDegrees, float thickness) {
  float span = std::clamp(toDegrees - fromDegrees, 0.0f, 360.0f);
  float half = thickness / 2;
  Point start = centre.Polar(fromDegrees, radius), end = centre.Polar(fromDegrees + span, radius);
  return Shape(
      [=](Point p) {
        Point q = p - centre;
        float angle = std::atan2(q.y, q.x) * 57.29578f - fromDegrees;
        // Brings the angle into 0 to 360 counted from the start, so arcs may cross the atan2 seam.
        // From 350 to 370, a point at 5 degrees becomes -345, then 15, within the span of 20.
        angle = std::fmod(angle, 360.0f);
        if (angle < 0) angle += 360;
        if (angle <= span) return std::abs(q.Length() - radius) - half;
        return std::min((p - start).Length(), (p - end).Length()) - half;
      },
      Box::Around(centre, radius + half, radius + half));
}

Shape Shape::Star(Point centre, int tips, float outerRadius, float innerRadius, float rotationDegrees) {
  std::vector<Point> points;
  // An inner radius of 0 or equal to the outer asks for a plain polygon. Five tips with two radii
  // give ten points, 36 degrees apart.
  bool star = innerRadius > 0 && innerRadius != outerRadius;
  int count = star ? tips * 2 : tips;
  for (int i = 0; i < count; ++i) {
    float radius = (star && i % 2 == 1) ? innerRadius : outerRadius;
    points.push_back(
        centre.Polar(rotationDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(count), radius));
  }
  return Polygon(std::move(points));
}

Shape Shape::Stripes(Box box, float period, float width, float angleDegrees) {
  Point across = Point{1, 0}.Rotated(angleDegrees);
  float half = width / 2;
  return Shape(
      [=](Point p) {
        float along = p.Dot(across);
        // Position within one period, counted from the canvas origin and not from the box. The
        // band sits mid-period: period 18 and width 1.5 cover 8.25 to 9.75.
        float t = along - period * std::floor(along / period);
        return std::abs(t - period / 2) - half;
      },
      box);
}

Shape Shape::HalfPlane(Point point, float angleDegrees, Box box) {
  Point normal = Point{0, -1}.Rotated(angleDegrees);  // points out of the kept side
  return Shape([=](Point p) { return (p - point).Dot(normal); }, box);
}

Shape Shape::Outline(float width) const {
  float half = width / 2;
  return Shape([f = field_, half](Point p) { return std::abs(f(p)) - half; }, box_.Grown(half));
}

Shape Shape::Grown(float by) const {
  // When shrinking, the old box still holds the shape, only more loosely.
  return Shape([f = field_, by](Point p) { return f(p) - by; }, by > 0 ? box_.Grown(by) : box_);
}

Shape Shape::Union(const Shape& other) const {
  return Shape([a = field_, b = other.field_](Point p) { return std::min(a(p), b(p)); }, box_.Union(other.box_));
}

Shape Shape::Intersect(const Shape& other) const {
  return Shape([a = field_, b = other.field_](Point p) { return std::max(a(p), b(p)); }, box_.Intersect(other.box_));
}

Shape Shape::Minus(const Shape& other) const {
  // Negating b swaps its inside and outside. A cut adds no area, so the box can stay.
  return Shape([a = field_, b = other.field_](Point p) { return std::max(a(p), -b(p)); }, box_);
}

Shape Shape::Moved(Point by) const {
  return Shape([f = field_, by](Point p) { return f(p - by); },
               {box_.x0 + by.x, box_.y0 + by.y, box_.x1 + by.x, box_.y1 + by.y});
}

Shape Shape::Rotated(float degrees, Point pivot) const {
  std::vector<Point> corners{{box_.x0, box_.y0}, {box_.x1, box_.y0}, {box_.x1, box_.y1}, {box_.x0, box_.y1}};
  for (Point& c : corners) c = pivot + (c - pivot).Rotated(degrees);
  // The query point is turned back into the old frame while the box corners go forward. The new
  // box encloses the turned one, so repeated turns make it looser.
  return Shape([f = field_, degrees, pivot](Point p) { return f(pivot + (p - pivot).Rotated(-degrees)); },
               BoxOf(corners, 0));
}

Shape Shape::Scaled(float factor, Point pivot) const {
  Box b{pivot.x + (box_.x0 - pivot.x) * factor, pivot.y + (box_.y0 - pivot.y) * factor,
        pivot.x + (box_.x1 - pivot.x) * factor, pivot.y + (box_.y1 - pivot.y) * factor};
  // The factor turns the distance back into canvas pixels: a circle of radius 10 doubled about its
  // centre, asked at 24, looks up 12, gets 2 and returns 4. The factor must be above 0.
  return Shape([f = field_, factor, pivot](Point p) { return f(pivot + (p - pivot) * (1 / factor)) * factor; }, b);
}

Shape Shape::Stretched(float factorX, float factorY, Point pivot) const {
  Box b{pivot.x + (box_.x0 - pivot.x) * factorX, pivot.y + (box_.y0 - pivot.y) * factorY,
        pivot.x + (box_.x1 - pivot.x) * factorX, pivot.y + (box_.y1 - pivot.y) * factorY};
  // The smaller factor keeps an exact field from overstating distance along the less stretched
  // axis.
  float scale = std::min(factorX, factorY);
  return Shape(
      [f = field_, factorX, factorY, pivot, scale](Point p) {
        Point q = p - pivot;
        return f(pivot + Point{q.x / factorX, q.y / factorY}) * scale;
      },
      b);
}

}  // namespace zaz::content
