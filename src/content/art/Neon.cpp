/*
 * Builds the shapes and the layered glow that the painters reuse. Neon is the one function that
 * draws; the rest return points or shapes for the caller to fill, outline or combine. Sizes are in
 * canvas pixels with y growing downward, and proportions scale with the size passed in.
 */
#include "content/art/Neon.h"

namespace zaz::content::art {

void Neon(Canvas& canvas, const Shape& band, float thickness, Rgba color, float glowRadius, float glowStrength) {
  canvas.Glow(band, glowRadius, color, glowStrength);
  canvas.Fill(band, color);
  // The core is pulled in by 0.3 of the thickness on each side: a band of 8 loses 2.4 twice and
  // keeps 3.2. The thickness isn't measured from the shape, so pass the band's real width.
  canvas.Fill(band.Grown(-thickness * 0.3f), color.Shade(0.65f));
}

std::vector<Point> Curve(Point from, Point control, Point to, int steps) {
  std::vector<Point> points;
  // Gives steps + 1 points; steps must be at least 1 because it is the divisor.
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    float u = 1 - t;
    points.push_back(from * (u * u) + control * (2 * u * t) + to * (t * t));
  }
  return points;
}

Shape TilePanel(float size, float inset) {
  float half = size / 2;
  // The corner radius depends on size alone, so a 300 px tile has 30 px corners at any inset.
  return Shape::RoundedRect({half, half}, half - inset, half - inset, size * 0.1f);
}

Shape ShieldShape(Point c, float size) {
  float h = size / 2, w = size * 0.44f;
  std::vector<Point> points{{c.x - w, c.y - h * 0.78f}, {c.x - w * 0.5f, c.y - h * 0.86f}, {c.x, c.y - h}};
  points.push_back({c.x + w * 0.5f, c.y - h * 0.86f});
  points.push_back({c.x + w, c.y - h * 0.78f});
  // Right flank bows down to the point, then the left flank comes back.
  for (Point p : Curve({c.x + w, c.y - h * 0.1f}, {c.x + w * 0.95f, c.y + h * 0.62f}, {c.x, c.y + h}, 10))
    points.push_back(p);
  for (Point p : Curve({c.x, c.y + h}, {c.x - w * 0.95f, c.y + h * 0.62f}, {c.x - w, c.y - h * 0.1f}, 10)) {
    // The left flank starts at the tip where the right one ended, so that repeated point is
    // skipped. Exact comparison works because t = 0 returns the start point unchanged.
    if (p.x != c.x || p.y != c.y + h) points.push_back(p);
  }
  return Shape::Polygon(points).Grown(size * 0.02f);
}

Shape ZGlyph(Point c, float size, float stroke) {
  float h = size / 2, w = size * 0.42f;
  // Walks the outline once around. The 1.25 factor sets the diagonal's horizontal width: a stroke
  // of 8 gives 10.
  std::vector<Point> points{{c.x - w, c.y - h},
                            {c.x + w, c.y - h},
                            {c.x + w, c.y - h + stroke},
                            {c.x - w + stroke * 1.25f, c.y + h - stroke},
                            {c.x + w, c.y + h - stroke},
                            {c.x + w, c.y + h},
                            {c.x - w, c.y + h},
                            {c.x - w, c.y + h - stroke},
                            {c.x + w - stroke * 1.25f, c.y - h + stroke},
                            {c.x - w, c.y - h + stroke}};
  return Shape::Polygon(points);
}

}  // namespace zaz::content::art
