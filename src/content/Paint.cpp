/*
 * Works out a paint's colour at a point. Gradients reduce the point to a position t, along the
 * axis or out from the centre, and Sample blends the stops around it. Both rely on the constructor
 * leaving the stops sorted and never empty.
 */
#include "content/Paint.h"

#include <algorithm>

namespace zaz::content {

Paint::Paint(Kind kind, Point a, Point b, float radius, std::vector<GradientStop> stops)
    : kind_(kind), a_(a), b_(b), radius_(radius), stops_(std::move(stops)) {
  if (stops_.empty()) stops_.push_back({0, Rgba{}});
  // Stable, so stops at the same position keep their given order and form a hard edge.
  std::stable_sort(stops_.begin(), stops_.end(), [](const auto& l, const auto& r) { return l.at < r.at; });
}

Paint Paint::Linear(Point from, Point to, std::vector<GradientStop> stops) {
  return Paint(Kind::Linear, from, to, 1, std::move(stops));
}

Paint Paint::Radial(Point centre, float radius, std::vector<GradientStop> stops) {
  return Paint(Kind::Radial, centre, centre, radius > 0 ? radius : 1, std::move(stops));
}

Rgba Paint::At(Point p) const {
  switch (kind_) {
    case Kind::Solid:
      return stops_[0].color;
    case Kind::Linear: {
      Point axis = b_ - a_;
      float len2 = axis.Dot(axis);
      // Projects onto the axis: from (0,0) to (10,0), point (5,7) gives 50 / 100 = 0.5.
      return Sample(len2 > 0 ? (p - a_).Dot(axis) / len2 : 0);
    }
    case Kind::Radial:
      return Sample((p - a_).Length() / radius_);
  }
  return stops_[0].color;
}

Paint Paint::Faded(float factor) const {
  Paint copy = *this;
  for (auto& s : copy.stops_) s.color.a *= factor;
  return copy;
}

Rgba Paint::Sample(float t) const {
  // Positions outside the stops take the nearest end colour.
  if (t <= stops_.front().at) return stops_.front().color;
  for (size_t i = 1; i < stops_.size(); ++i) {
    const auto& lo = stops_[i - 1];
    const auto& hi = stops_[i];
    if (t <= hi.at) {
      float span = hi.at - lo.at;
      return lo.color.Mix(hi.color, span > 0 ? (t - lo.at) / span : 1);
    }
  }
  return stops_.back().color;
}

}  // namespace zaz::content
