// The raster: coverage, blending and the straight-alpha output that the
// front end and PNG files rely on.

#include <gtest/gtest.h>

#include <cmath>

#include "content/Canvas.h"

namespace zaz::content {
namespace {

// Draws shapes onto small canvases, turns each canvas into an Image and checks the bytes that come
// out, so the raster is seen only through ToImage. Coverage is checked by summing alpha over the
// whole picture; blending, glow, gradients and clipping are checked at single pixels whose value
// can be worked out by hand. Where this opaque red is the paint of a plain fill, alpha equals
// coverage and the red byte shows whether colour was scaled by alpha.
const Rgba kRed{1, 0, 0, 1};

// Each pixel counts as alpha / 255, so under an opaque paint the sum is the covered area in square
// pixels: a half-covered pixel of alpha 128 adds about 0.5.
double AlphaSum(const Image& image) {
  double sum = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) sum += image.Alpha(x, y) / 255.0;
  }
  return sum;
}

struct AreaCase {
  const char* name;
  Shape shape;
  double area;
};

TEST(Canvas, CoveredAreaMatchesTheShape) {
  const float pi = 3.14159265f;
  // Rounded rectangles take half sizes, so 30 and 20 give 60 x 40 less four corners. The outline
  // is centred on the circle: width 6 on radius 30 spans 27 to 33, and pi * (33² - 27²) = 2 * pi *
  // 30 * 6. A segment's 10 is its full thickness, which leaves round caps of radius 5. Both
  // triangle windings must give 3200.
  std::vector<AreaCase> cases{
      {"circle", Shape::Circle({50, 50}, 20.3f), pi * 20.3f * 20.3f},
      {"rounded rect", Shape::RoundedRect({50, 50}, 30, 20, 8), 60.0 * 40 - (4 - pi) * 64},
      {"ring", Shape::Circle({50, 50}, 30).Outline(6), 2 * pi * 30 * 6},
      {"triangle clockwise", Shape::Polygon({{10, 90}, {50, 10}, {90, 90}}), 0.5 * 80 * 80},
      {"triangle anticlockwise", Shape::Polygon({{90, 90}, {50, 10}, {10, 90}}), 0.5 * 80 * 80},
      {"segment", Shape::Segment({20, 50}, {80, 50}, 10), 60.0 * 10 + pi * 25},
      {"cut", Shape::Circle({50, 50}, 30).Minus(Shape::Circle({50, 50}, 20)), pi * (900 - 400)},
      {"half disc", Shape::Circle({50, 50}, 30).Intersect(Shape::HalfPlane({50, 50}, 0, Box{0, 0, 100, 100})),
       pi * 450},
  };
  for (const auto& c : cases) {
    Canvas canvas(100, 100);
    canvas.Fill(c.shape, kRed);
    // The slack grows with the area: the first circle covers about 1295 and may be off by 15.
    EXPECT_NEAR(AlphaSum(canvas.ToImage()), c.area, c.area * 0.01 + 2) << c.name;
  }
}

TEST(Canvas, EdgesAreAntiAliasedAndAlphaIsStraight) {
  // The rectangle runs from x = 5.25 - 5.25 = 0 to 10.5 and from y = -10 to 30, so no top or
  // bottom edge disturbs row 10.
  Canvas canvas(20, 20);
  // Covers exactly the left half of pixel column 10.
  canvas.Fill(Shape::RoundedRect({5.25f, 10}, 5.25f, 20, 0), kRed);
  Image image = canvas.ToImage();
  const uint8_t* edge = image.At(10, 10);
  EXPECT_NEAR(edge[3], 128, 2);
  EXPECT_EQ(edge[0], 255) << "colour must not be multiplied by alpha";
  EXPECT_EQ(edge[1], 0);
  EXPECT_EQ(image.Alpha(5, 10), 255);
  // The clear pixel beside the edge carries the edge's colour, so bilinear
  // filtering does not darken the rim.
  const uint8_t* beside = image.At(11, 10);
  EXPECT_EQ(beside[3], 0);
  EXPECT_EQ(beside[0], 255);
  EXPECT_EQ(image.Alpha(18, 10), 0);
}

TEST(Canvas, BlendModes) {
  // Pixel (2, 5) lies on opaque blue and pixel (8, 5) on nothing, so the two show how a mode
  // treats painted and clear ground. Red's alpha of 0.5 becomes 128.
  auto paint = [](Blend second) {
    Canvas canvas(10, 10);
    canvas.Fill(Shape::RoundedRect({2.5f, 5}, 2.5f, 5, 0), Rgba{0, 0, 1, 1});       // blue left half
    canvas.Fill(Shape::RoundedRect({5, 5}, 5, 5, 0), Rgba{1, 0, 0, 0.5f}, second);  // red everywhere
    return canvas.ToImage();
  };
  Image over = paint(Blend::Over);
  EXPECT_EQ(over.Alpha(8, 5), 128);
  EXPECT_EQ(over.At(2, 5)[3], 255);
  EXPECT_NEAR(over.At(2, 5)[0], 128, 1);

  Image atop = paint(Blend::Atop);
  EXPECT_EQ(atop.Alpha(8, 5), 0) << "atop paints only where something is";
  EXPECT_EQ(atop.Alpha(2, 5), 255);
  EXPECT_NEAR(atop.At(2, 5)[0], 128, 1);

  Image erase = paint(Blend::Erase);
  // Erasing uses only the second paint's alpha: 1 * (1 - 0.5) leaves about 128, and the blue stays
  // at full strength.
  EXPECT_NEAR(erase.Alpha(2, 5), 128, 1);
  EXPECT_EQ(erase.At(2, 5)[2], 255);

  Image add = paint(Blend::Add);
  // Alpha would add up to 1.5 and has to stop at 255 instead of wrapping round.
  EXPECT_EQ(add.Alpha(2, 5), 255);
  EXPECT_NEAR(add.At(2, 5)[0], 128, 1);
  EXPECT_EQ(add.At(2, 5)[2], 255);
}

TEST(Canvas, GlowSpreadsAndFadesWithDistance) {
  Canvas canvas(120, 120);
  canvas.Glow(Shape::Circle({60, 60}, 10), 6, kRed);
  Image image = canvas.ToImage();
  EXPECT_GT(image.Alpha(60, 60), 120);
  // Starting above the largest byte lets any first value pass. Each later sample must be strictly
  // lower, so the halo may not reach zero before x = 84.
  int previous = 256;
  for (int x = 70; x <= 84; x += 2) {
    int alpha = image.Alpha(x, 60);
    EXPECT_LT(alpha, previous) << "at x " << x;
    previous = alpha;
  }
  EXPECT_GT(image.Alpha(76, 60), 0) << "the halo reaches past the shape";
  EXPECT_EQ(image.Alpha(110, 60), 0);
  EXPECT_EQ(image.At(76, 60)[0], 255);
}

TEST(Canvas, GradientsRunBetweenTheirStops) {
  Canvas canvas(101, 3);
  // The stops sit on the centres of the first and last pixels, so those two get the exact end
  // colours. Pixel 50 has its centre at 50.5, halfway along, hence 128.
  canvas.Fill(Shape::RoundedRect({50.5f, 1.5f}, 50.5f, 1.5f, 0),
              Paint::Linear({0.5f, 0}, {100.5f, 0}, {{0, Rgba{0, 0, 0, 1}}, {1, Rgba{1, 1, 1, 1}}}));
  Image image = canvas.ToImage();
  EXPECT_EQ(image.At(0, 1)[0], 0);
  EXPECT_NEAR(image.At(50, 1)[0], 128, 1);
  EXPECT_EQ(image.At(100, 1)[0], 255);

  Canvas round(41, 41);
  round.Fill(Shape::Circle({20.5f, 20.5f}, 20),
             Paint::Radial({20.5f, 20.5f}, 20, {{0, Rgba{1, 1, 1, 1}}, {1, Rgba{1, 1, 1, 0}}}));
  Image dot = round.ToImage();
  EXPECT_EQ(dot.Alpha(20, 20), 255);
  // The pixel's centre is 10 from the middle, half of the radius 20, so alpha has fallen halfway.
  EXPECT_NEAR(dot.Alpha(30, 20), 128, 4);
}

TEST(Canvas, ShapesOffTheCanvasAreClipped) {
  Canvas canvas(10, 10);
  // This circle ends about 50 pixels short of the nearest corner, so its fill has no pixel to
  // touch.
  canvas.Fill(Shape::Circle({-50, -50}, 20), kRed);
  canvas.Fill(Shape::Circle({5, 5}, 100), kRed);  // covers everything
  Image image = canvas.ToImage();
  EXPECT_EQ(image.Alpha(0, 0), 255);
  EXPECT_EQ(image.Alpha(9, 9), 255);
  // A canvas without pixels must accept a fill and give an empty image.
  Canvas empty(0, 0);
  empty.Fill(Shape::Circle({0, 0}, 5), kRed);
  EXPECT_TRUE(empty.ToImage().empty());
}

}  // namespace
}  // namespace zaz::content
