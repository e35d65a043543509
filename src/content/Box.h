#pragma once
// An axis-aligned box in canvas pixels, used to limit the pixels a shape can touch.

#include <algorithm>

#include "content/Point.h"

namespace zaz::content {

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  static Box Around(Point centre, float halfWidth, float halfHeight) {
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
  }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
  Box Union(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  Box Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

}  // namespace zaz::content
