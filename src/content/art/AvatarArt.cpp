// The avatar's skins: small characters seen from above, each with its own
// silhouette or material (glass, jelly, flame, ice, chrome, pixels) so the
// shop reads at a glance.

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

// The skins below place their parts with fixed numbers for a 200 by 200 canvas, so changing this
// alone would crop or offset the drawings instead of scaling them.
constexpr float kSize = 200;
constexpr Point kCentre{100, 100};
// Also the ink for mouths, eye sockets, the robot's visor rim and the pixel skin's scanlines, so a
// new value changes far more than pupils.
const Rgba kPupil = Rgba::Hex(0x0B1226);

struct Look {
  Rgba light, body, dark;
};

// Paints the base for the opaque skins, and must run before the face, which it would cover.
// Anything meant to stick out from behind the body, such as the antenna bud, is drawn before this
// call.
void Body(Canvas& c, const Shape& body, const Look& look) {
  c.Glow(body, 8, look.body, 0.9f);
  // Lies under the body and reaches 4 pixels further, so the next fill leaves it visible as a dark
  // rim.
  c.Fill(body.Grown(4), look.dark.Shade(-0.55f));
  // The gradient centre is up and left of the canvas centre, to agree with the gloss. The plain
  // body tone is reached 0.45 * 110 = 49.5 pixels from there.
  c.Fill(body, Paint::Radial({78, 70}, 110, {{0, look.light}, {0.45f, look.body}, {1, look.dark}}));
  c.Fill(body.Outline(3).Grown(-1.5f), look.light.WithAlpha(0.55f), Blend::Atop);
  // Soft gloss on the upper left.
  c.Fill(Shape::Ellipse({72, 62}, 22, 12).Rotated(-30, {72, 62}), palette::kWhite.WithAlpha(0.35f), Blend::Atop);
}

// Draws each eye from the back forward: socket, white, pupil, glint. The spread is from the centre
// line to one eye, so the eyes are twice that apart.
void RoundEyes(Canvas& c, float y, float spread, float rx, float ry) {
  for (float side : {-1.0f, 1.0f}) {
    Point eye{kCentre.x + side * spread, y};
    c.Fill(Shape::Ellipse(eye, rx + 3, ry + 3), kPupil.WithAlpha(0.5f));
    c.Fill(Shape::Ellipse(eye, rx, ry), palette::kWhite);
    // Pupils shift slightly outward and up. For radii 15 and 19 the shift is 1.5 and 3.42 and the
    // pupil is 8.7 by 11.78, which still fits in the white; a much narrower eye could lose that
    // margin.
    Point pupil = eye + Point{side * 1.5f, -ry * 0.18f};
    c.Fill(Shape::Ellipse(pupil, rx * 0.58f, ry * 0.62f), kPupil);
    // The x offset is not multiplied by side, so both glints sit at the upper left, as if lit by
    // one lamp.
    c.Fill(Shape::Circle(pupil + Point{-rx * 0.22f, -ry * 0.28f}, rx * 0.22f), palette::kWhite);
  }
}

// With y downward, 25 to 155 degrees passes through the bottom of the circle, so the corners turn
// up. The point given is the circle's centre: the default skin's 114 with radius 12 puts the
// lowest part of the line at 126.
void Smile(Canvas& c, Point at, float radius, Rgba ink) { c.Fill(Shape::Arc(at, radius, 25, 155, 5), ink); }

void Cheeks(Canvas& c, float y, float spread, Rgba blush) {
  for (float side : {-1.0f, 1.0f}) c.Fill(Shape::Ellipse({kCentre.x + side * spread, y}, 10, 6), blush.WithAlpha(0.5f));
}

void DefaultSkin(Canvas& c) {
  Look look{Rgba::Hex(0xE4FFB8), palette::kLime, palette::kLimeDeep};
  Shape body = Shape::RoundedRect(kCentre, 70, 68, 34);
  // A little antenna bud on top.
  Shape bud = Shape::Circle({100, 15}, 9).Union(Shape::Segment({100, 17}, {100, 40}, 5));
  // The stem runs down to y 40 while the body starts at 32, so the body drawn later hides the
  // joint.
  c.Glow(bud, 5, palette::kLime, 0.8f);
  c.Fill(bud, look.dark.Shade(0.25f));
  // Radius 7 on a bud of radius 9 leaves a 2 pixel ring of the darker fill.
  c.Fill(Shape::Circle({100, 15}, 7), Paint::Radial({97, 12}, 8, {{0, palette::kWhite}, {1, palette::kLime}}));
  Body(c, body, look);
  RoundEyes(c, 92, 26, 15, 19);
  Cheeks(c, 120, 44, palette::kMagenta);
  Smile(c, {100, 114}, 12, kPupil);
}

void CatSkin(Canvas& c) {
  Look look{Rgba::Hex(0xFFC4F1), palette::kMagenta, palette::kMagentaDeep};
  // The right ear is the left one mirrored about x 100 by hand (40 becomes 160, 46 becomes 154),
  // so edit both. Growing by 5 rounds the tips.
  Shape ears = Shape::Polygon({{40, 70}, {46, 18}, {86, 46}})
                   .Grown(5)
                   .Union(Shape::Polygon({{160, 70}, {154, 18}, {114, 46}}).Grown(5));
  // Joining ears and head into one shape gives them a single glow, rim and gradient, with no seam
  // where they meet.
  Shape body = Shape::Circle({100, 108}, 70).Union(ears);
  Body(c, body, look);
  c.Fill(Shape::Polygon({{52, 58}, {54, 32}, {74, 48}}).Grown(2), Rgba::Hex(0xFF9BE0));
  c.Fill(Shape::Polygon({{148, 58}, {146, 32}, {126, 48}}).Grown(2), Rgba::Hex(0xFF9BE0));
  RoundEyes(c, 102, 28, 14, 17);
  // Inner radius 0 selects a plain triangle, and 90 degrees points its first corner down, for a
  // nose.
  c.Fill(Shape::Star({100, 128}, 3, 7, 0, 90).Grown(2), kPupil);
  for (float side : {-1.0f, 1.0f}) {
    for (float dy : {-6.0f, 4.0f}) {
      // The factor 2.2 fans the whiskers out: they start 10 pixels apart, at y 122 and 132, and
      // end 22 apart, at 110.8 and 132.8.
      c.Fill(Shape::Segment({100 + side * 44, 128 + dy}, {100 + side * 76, 124 + dy * 2.2f}, 3),
             palette::kWhite.WithAlpha(0.75f));
    }
  }
}

void RobotSkin(Canvas& c) {
  Look look{Rgba::Hex(0xC8F8FF), palette::kCyan, palette::kCyanDeep};
  // A hexagon with corners at left and right and a flat top. Growing it by 8 rounds the corners.
  Shape body = Shape::Star(kCentre, 6, 76, 0, 0).Grown(8);
  Body(c, body, look);
  // One wide visor with a scanning light.
  Shape visor = Shape::RoundedRect({100, 94}, 50, 15, 15);
  c.Fill(visor.Grown(4), kPupil.WithAlpha(0.6f));
  c.Fill(visor, Paint::Linear({0, 80}, {0, 110}, {{0, Rgba::Hex(0x14213F)}, {1, Rgba::Hex(0x070C1C)}}));
  // Set 12 pixels right of the visor's centre, so the light looks caught in mid-sweep; it spans x
  // 94 to 130 in a visor that ends at 150.
  Shape eyeLight = Shape::RoundedRect({112, 94}, 18, 6, 6);
  c.Glow(eyeLight, 6, palette::kMagenta, 1.2f);
  c.Fill(eyeLight, palette::kMagenta.Shade(0.4f));
  c.Fill(Shape::RoundedRect({100, 136}, 20, 4, 4), kPupil.WithAlpha(0.7f));
  for (float x : {82.0f, 100.0f, 118.0f}) c.Fill(Shape::Circle({x, 150}, 3.5f), look.dark.Shade(-0.4f));
}

void CyclopsSkin(Canvas& c) {
  Look look{Rgba::Hex(0xFFE2B8), palette::kOrange, Rgba::Hex(0xB04A0C)};
  // A triangle with one corner up. Growing by 20 makes it very round and moves the top from y 38
  // to 18, so the radius alone understates its size.
  Shape body = Shape::Star({100, 112}, 3, 74, 0, -90).Grown(20);
  Body(c, body, look);
  Point eye{100, 108};
  c.Fill(Shape::Circle(eye, 27), kPupil.WithAlpha(0.5f));
  c.Fill(Shape::Circle(eye, 24), palette::kWhite);
  // The gradient is centred on the eye and the iris sits 3 pixels higher, so its shading is
  // slightly uneven.
  c.Fill(Shape::Circle(eye + Point{0, -3}, 13), Paint::Radial(eye, 14, {{0, palette::kLime}, {1, palette::kLimeDeep}}));
  c.Fill(Shape::Circle(eye + Point{0, -3}, 6), kPupil);
  c.Fill(Shape::Circle(eye + Point{-6, -10}, 4), palette::kWhite);
  Smile(c, {100, 138}, 10, kPupil);
}

void DiamondSkin(Canvas& c) {
  Look look{Rgba::Hex(0xDCD2FF), palette::kViolet, Rgba::Hex(0x3D2A9C)};
  // After the turn the rounded corners reach about 72 pixels from the centre: 38 * 1.414 for the
  // corner circle's middle plus its radius of 18. The flat sides stay at 56.
  Shape body = Shape::RoundedRect(kCentre, 56, 56, 18).Rotated(45, kCentre);
  Body(c, body, look);
  // Sleepy half-closed eyes.
  for (float side : {-1.0f, 1.0f}) {
    Point eye{100 + side * 24, 98};
    // The half plane keeps what lies below y 96, which cuts the top off the eyeball. Its box of 16
    // must hold the ball of 13, as the intersection also intersects the boxes.
    Shape ball =
        Shape::Ellipse(eye, 13, 13).Intersect(Shape::HalfPlane(eye + Point{0, -2}, 0, Box::Around(eye, 16, 16)));
    c.Fill(ball.Grown(2.5f), kPupil.WithAlpha(0.5f));
    c.Fill(ball, palette::kWhite);
    c.Fill(Shape::Circle(eye + Point{0, 5}, 6).Intersect(ball), kPupil);
    // Drawn last and 4 pixels thick, this lid covers the straight cut edge of the eyeball.
    c.Fill(Shape::Segment(eye + Point{-14, -2}, eye + Point{14, -2}, 4), kPupil);
  }
  c.Fill(Shape::Ellipse({100, 130}, 7, 5), kPupil);
  Cheeks(c, 118, 40, palette::kMagenta);
}

void CoolSkin(Canvas& c) {
  Look look{palette::kWhite, Rgba::Hex(0xBCE6FF), Rgba::Hex(0x4F86B8)};
  // Turning by 22.5 degrees, half of an octagon's 45 degree step, puts flat sides at the top,
  // bottom, left and right.
  Shape body = Shape::Star(kCentre, 8, 74, 0, 22.5f).Grown(10);
  Body(c, body, look);
  // Sunglasses.
  Rgba glass = Rgba::Hex(0x101426);
  // Kept apart from the frame because the glints below are clipped to the lenses and must not run
  // onto the bridge.
  Shape lenses = Shape::RoundedRect({72, 94}, 22, 14, 9).Union(Shape::RoundedRect({128, 94}, 22, 14, 9));
  Shape frame = lenses.Union(Shape::Segment({90, 88}, {110, 88}, 6));
  c.Fill(frame.Grown(2), palette::kInk.WithAlpha(0.6f));
  c.Fill(frame, glass);
  c.Fill(Shape::Segment({60, 88}, {74, 102}, 4).Union(Shape::Segment({116, 88}, {130, 102}, 4)).Intersect(lenses),
         palette::kCyan.WithAlpha(0.7f));
  // Off centre and only 90 degrees long: it runs from about (103,135) up to (121,127), a lopsided
  // smirk.
  c.Fill(Shape::Arc({108, 122}, 14, 20, 110, 5), glass);
}

// A translucent sheet with a scalloped hem that floats above its shadow.
void GhostSkin(Canvas& c) {
  // Circle and rectangle share the half width 62, so the dome passes into straight sides without a
  // step.
  Shape body = Shape::Circle({100, 84}, 62).Union(Shape::RoundedRect({100, 128}, 62, 40, 6));
  // Each circle reaches up to y 163 and bites 5 pixels into the hem at 168. Every pass wraps the
  // former field in another one.
  for (float x : {59.0f, 100.0f, 141.0f}) body = body.Minus(Shape::Circle({x, 178}, 15));
  // Painted first so that the body lies above it. The gap from the hem at 168 to the shadow's top
  // at 181 makes the ghost float.
  c.Fill(Shape::Ellipse({100, 188}, 46, 7), kPupil.WithAlpha(0.45f));
  c.Glow(body, 12, Rgba::Hex(0xA9B8FF), 1.1f);
  // The fill is translucent, so the dark rim that Body() lays underneath would show through; this
  // skin therefore paints its own layers. The last stop, at 130 pixels, falls close to the lower
  // right corner, about 129 away.
  c.Fill(body, Paint::Radial({86, 64}, 130,
                             {{0, palette::kWhite.WithAlpha(0.95f)},
                              {0.5f, Rgba::Hex(0xC9D3FF, 0.78f)},
                              {1, Rgba::Hex(0x6F7FFF, 0.5f)}}));
  c.Fill(body.Outline(3), palette::kWhite.WithAlpha(0.7f), Blend::Atop);
  for (float side : {-1.0f, 1.0f}) {
    Point eye{100 + side * 23, 88};
    c.Fill(Shape::Ellipse(eye, 11, 17), Rgba::Hex(0x1B1E4A));
    c.Fill(Shape::Circle(eye + Point{-3, -7}, 4), palette::kWhite);
  }
  c.Fill(Shape::Ellipse({100, 124}, 8, 11), Rgba::Hex(0x1B1E4A));
  c.Fill(Shape::Ellipse({70, 56}, 16, 9).Rotated(-35, {70, 56}), palette::kWhite.WithAlpha(0.6f));
}

// Wobbly jelly: a see-through blob that drips, with bubbles caught inside.
void JellySkin(Canvas& c) {
  const Rgba jelly = Rgba::Hex(0xFF4D6D);
  Shape drips = Shape::Segment({66, 140}, {66, 166}, 18).Union(Shape::Segment({136, 146}, {136, 178}, 14));
  // One union filled once: separate translucent fills would be denser wherever drips and blob
  // overlap.
  Shape body = Shape::Ellipse({100, 106}, 78, 62).Union(drips).Union(Shape::Circle({100, 150}, 34));
  c.Glow(body, 10, jelly, 1.0f);
  c.Fill(body, Paint::Linear(
                   {0, 40}, {0, 185},
                   {{0, Rgba::Hex(0xFFB3C2, 0.85f)}, {0.5f, jelly.WithAlpha(0.72f)}, {1, Rgba::Hex(0x9E1236, 0.85f)}}));
  for (Point b : {Point{52, 118}, Point{146, 100}, Point{128, 150}, Point{82, 152}, Point{64, 92}}) {
    // An outline of width 2 on radius 6 is a ring from 5 to 7. The eyes come later and cover most
    // of the bubble at (64,92).
    c.Fill(Shape::Circle(b, 6).Outline(2), palette::kWhite.WithAlpha(0.55f), Blend::Atop);
  }
  c.Fill(body.Outline(3), Rgba::Hex(0xFFD3DC, 0.8f), Blend::Atop);
  c.Fill(Shape::Ellipse({66, 70}, 22, 10).Rotated(-25, {66, 70}), palette::kWhite.WithAlpha(0.75f), Blend::Atop);
  RoundEyes(c, 98, 25, 14, 16);
  c.Fill(Shape::Arc({100, 118}, 14, 20, 160, 5), kPupil);
  c.Fill(Shape::Ellipse({100, 135}, 7, 5), Rgba::Hex(0xFF9BB0));
}

// A flame that flickers up in three tongues around a white-hot core.
Shape FlameShape(float scale) {
  // Points alternate between peaks and notches from left to right. The closing edge along y 126
  // falls inside the circle added below, so no flat base shows.
  std::vector<Point> tips{{50, 126}, {54, 80},  {74, 100}, {82, 46},  {100, 74},
                          {112, 14}, {128, 82}, {146, 58}, {150, 126}};
  Shape flame = Shape::Polygon(tips).Grown(6).Union(Shape::Circle({100, 130}, 52));
  // The pivot is low in the flame, so a smaller copy settles near the base: at 0.62 the top moves
  // from about y 8 to 62, the bottom from 182 to about 170.
  return flame.Scaled(scale, {100, 150});
}

void EmberSkin(Canvas& c) {
  Shape flame = FlameShape(1);
  c.Glow(flame, 14, palette::kOrange, 1.4f);
  // Runs from near the highest tip to the bottom at 182. The two equal last stops hold plain gold
  // from about y 156 down.
  c.Fill(flame,
         Paint::Linear({0, 10}, {0, 182},
                       {{0, palette::kRed}, {0.45f, palette::kOrange}, {0.85f, palette::kGold}, {1, palette::kGold}}));
  Shape core = FlameShape(0.62f);
  c.Glow(core, 8, palette::kGold, 1.0f);
  c.Fill(core, Paint::Linear({0, 80}, {0, 182}, {{0, palette::kGold.WithAlpha(0.7f)}, {1, Rgba::Hex(0xFFF6D8)}}));
  for (float side : {-1.0f, 1.0f}) {
    Point eye{100 + side * 22, 128};
    // The opposite signs mirror the lids, and each slopes down towards the outer side of the face.
    // Only the dark eye is cut by it; the glint is drawn whole.
    Shape lid = Shape::HalfPlane(eye + Point{0, -4}, side * 18, Box::Around(eye, 16, 16));
    c.Fill(Shape::Ellipse(eye, 11, 12).Intersect(lid), Rgba::Hex(0x3A0A06));
    c.Fill(Shape::Circle(eye + Point{-2, 2}, 3), palette::kWhite);
  }
  c.Fill(Shape::Arc({100, 146}, 12, 25, 155, 5), Rgba::Hex(0x3A0A06));
}

// A six-armed ice crystal with a faceted hexagon for a face.
void FrostSkin(Canvas& c) {
  const Rgba ice = Rgba::Hex(0xBFF4FF);
  // A seed for the loop, since Shape has no default constructor. At radius 1 it vanishes inside
  // the arms, which are 12 thick.
  Shape arms = Shape::Circle(kCentre, 1);
  for (int i = 0; i < 6; ++i) {
    const float turn = static_cast<float>(i) * 60;
    // Each arm is built pointing straight up and only then turned, so its barbs need to be placed
    // just once.
    Shape arm = Shape::Segment(kCentre, {100, 10}, 12)
                    .Union(Shape::Segment({100, 34}, {82, 18}, 8))
                    .Union(Shape::Segment({100, 34}, {118, 18}, 8));
    arms = arms.Union(arm.Rotated(turn, kCentre));
  }
  // Equal radii give a plain hexagon. At rotation 0 it has a flat top, so the arms leave through
  // the middle of its sides and not through its corners.
  Shape hex = Shape::Star(kCentre, 6, 54, 54, 0).Grown(4);
  Shape body = arms.Union(hex);
  c.Glow(body, 10, palette::kCyan, 1.0f);
  c.Fill(body, Paint::Radial({90, 80}, 110,
                             {{0, palette::kWhite}, {0.5f, ice.WithAlpha(0.92f)}, {1, Rgba::Hex(0x4FA8E0, 0.85f)}}));
  // Facets: light and shade on alternate sixths of the hexagon.
  for (int i = 0; i < 6; i += 2) {
    const float a = static_cast<float>(i) * 60;
    // This wedge covers the 60 degrees from straight up towards the right. With i at 0, 2 and 4 it
    // turns by 0, 120 and 240, leaving every other sixth unlit; the intersection trims what passes
    // the hexagon.
    Shape wedge = Shape::Polygon({kCentre, {100, 42}, {150, 71}}).Rotated(a, kCentre).Intersect(hex);
    c.Fill(wedge, palette::kWhite.WithAlpha(0.22f), Blend::Atop);
  }
  c.Fill(hex.Outline(2.5f), palette::kWhite.WithAlpha(0.85f), Blend::Atop);
  RoundEyes(c, 96, 20, 11, 13);
  c.Fill(Shape::Segment({90, 122}, {110, 122}, 4), Rgba::Hex(0x19407A));
  Cheeks(c, 114, 34, Rgba::Hex(0x8FD8FF));
}

// Polished metal: the sky and the floor mirrored in a ball with two bolts.
void ChromeSkin(Canvas& c) {
  for (float side : {-1.0f, 1.0f}) {
    // Drawn before the ball, which then covers the inner 4 pixels of each bolt: the left one ends
    // at x 34 and the ball begins at 30.
    Shape bolt = Shape::RoundedRect({100 + side * 76, 100}, 10, 20, 5);
    c.Fill(bolt, Paint::Linear({0, 80}, {0, 120}, {{0, Rgba::Hex(0xE8EEFF)}, {1, Rgba::Hex(0x3A4466)}}));
    c.Glow(bolt, 4, palette::kMagenta, 0.9f);
  }
  Shape ball = Shape::Circle(kCentre, 70);
  c.Glow(ball, 9, palette::kMagenta, 0.9f);
  // The ends match the ball's top and bottom, so stop 0.5 is the horizon at y 100. The close stops
  // around it, at y 83.2 and 108.4, make the abrupt dark band that reads as polished metal.
  c.Fill(ball, Paint::Linear({0, 30}, {0, 170},
                             {{0, palette::kWhite},
                              {0.38f, Rgba::Hex(0x9AA6C8)},
                              {0.5f, Rgba::Hex(0x151A2E)},
                              {0.56f, Rgba::Hex(0x4A5478)},
                              {0.8f, Rgba::Hex(0xB8C4E8)},
                              {1, Rgba::Hex(0xF2F6FF)}}));
  // The horizon line bends with the ball; a pink neon sky glints in it.
  c.Fill(Shape::Ellipse({100, 104}, 66, 10).Intersect(ball), palette::kMagenta.WithAlpha(0.35f), Blend::Atop);
  c.Fill(Shape::Ellipse({74, 62}, 20, 11).Rotated(-30, {74, 62}), palette::kWhite.WithAlpha(0.9f), Blend::Atop);
  c.Fill(ball.Outline(2.5f), palette::kWhite.WithAlpha(0.6f), Blend::Atop);
  for (float side : {-1.0f, 1.0f}) {
    Point eye{100 + side * 24, 92};
    c.Fill(Shape::Ellipse(eye, 10, 14), Rgba::Hex(0x0A0D18));
    c.Fill(Shape::Ellipse(eye + Point{-3, -5}, 3, 5), palette::kMagenta.Shade(0.5f));
  }
  c.Fill(Shape::Arc({100, 118}, 16, 30, 150, 4), Rgba::Hex(0x0A0D18));
}

// An arcade sprite: a creature of square pixels on a phosphor screen.
void PixelSkin(Canvas& c) {
  // Ten rows of ten characters; the loop bounds and the gradient length below rely on that size. X
  // is body, O is eye and a dot is empty. Being static, the table needs no capture and outlives
  // the shapes that read it.
  static const char* kRows[] = {
      "...XXXX...", ".XXXXXXXX.", "XXXXXXXXXX", "XX.OXXO.XX", "XX.OXXO.XX",
      "XXXXXXXXXX", "XXX....XXX", "XXXXXXXXXX", ".X.X..X.X.", "X.X....X.X",
  };
  const Rgba green = Rgba::Hex(0x39FF88), deep = Rgba::Hex(0x0F8A45);
  const float cell = 16, left = 20, top = 22;
  // One field over the grid: only the cells around a point can be nearest,
  // so a picture of seventy squares costs nine square tests a pixel.
  auto cells = [=](char kind) {
    auto field = [=](Point p) {
      // Floor comes before the cast because a cast rounds towards zero: x 15 gives -0.31, which
      // must be column -1 and not 0.
      const int cx = static_cast<int>(std::floor((p.x - left) / cell));
      const int cy = static_cast<int>(std::floor((p.y - top) / cell));
      // Stays this large when no matching cell is in the 3 by 3 block. Cells outside the block are
      // at least 16 pixels away, so the field is only usable for shorter distances.
      float best = 1e9f;
      for (int y = cy - 1; y <= cy + 1; ++y) {
        for (int x = cx - 1; x <= cx + 1; ++x) {
          // The bounds tests must come before the table lookup, as the block reaches past the grid
          // at its borders.
          if (x < 0 || y < 0 || x >= 10 || y >= 10 || kRows[y][x] != kind) continue;
          const float dx = std::fabs(p.x - (left + (static_cast<float>(x) + 0.5f) * cell)) - cell / 2;
          const float dy = std::fabs(p.y - (top + (static_cast<float>(y) + 0.5f) * cell)) - cell / 2;
          const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
          // Cells are measured one by one, so the distance rises to 0 on a border shared by two
          // filled cells, and outlines of single squares remain inside the figure.
          best = std::min(best, outside + std::min(std::max(dx, dy), 0.0f));
        }
      }
      return best;
    };
    // Both letters get the box of the whole grid plus 2 pixels, wherever their cells are.
    return Shape(field, Box{left - 2, top - 2, left + 10 * cell + 2, top + 10 * cell + 2});
  };
  Shape body = cells('X');
  Shape eyes = cells('O');
  c.Glow(body, 9, green, 1.1f);
  c.Fill(body, Paint::Linear({0, top}, {0, top + 160}, {{0, Rgba::Hex(0xC8FFDC)}, {0.4f, green}, {1, deep}}));
  // Scanlines and a bevel on every pixel, as on an old tube.
  c.Fill(Shape::Stripes(body.box(), 4, 1.4f, 90).Intersect(body), kPupil.WithAlpha(0.25f));
  // Comes after the scanlines, so the eyes stay clear of them.
  c.Fill(eyes, palette::kWhite);
  c.Glow(eyes, 4, palette::kWhite, 0.6f);
}

// A spacesuit helmet with a gold visor that mirrors the board.
void AstroSkin(Canvas& c) {
  // The helmet is drawn over this and reaches down to y 166, hiding the top 10 pixels of the
  // collar in the middle.
  Shape collar = Shape::RoundedRect({100, 170}, 52, 14, 10);
  c.Fill(collar, Paint::Linear({0, 156}, {0, 184}, {{0, Rgba::Hex(0xD8DEEA)}, {1, Rgba::Hex(0x6B7489)}}));
  c.Fill(collar.Outline(2), palette::kCyan.WithAlpha(0.8f));
  Shape helmet = Shape::Circle({100, 94}, 72);
  c.Glow(helmet, 8, palette::kCyan, 0.8f);
  c.Fill(helmet,
         Paint::Radial({78, 64}, 120, {{0, palette::kWhite}, {0.6f, Rgba::Hex(0xD5DBE8)}, {1, Rgba::Hex(0x7C869E)}}));
  Shape visor = Shape::RoundedRect({100, 96}, 52, 40, 30);
  c.Fill(visor.Grown(5), Rgba::Hex(0x3A4258));
  // The gradient's ends are the visor's own top and bottom, 96 minus and plus 40; move them
  // together.
  c.Fill(visor, Paint::Linear({0, 56}, {0, 136},
                              {{0, Rgba::Hex(0xFFE9A6)}, {0.45f, palette::kGold}, {1, palette::kGoldDeep}}));
  // The board's grid and a laser, bent across the visor.
  c.Fill(Shape::Stripes(visor.box(), 18, 1.5f, 0).Intersect(visor.Grown(-6)), Rgba::Hex(0x6A3F00, 0.35f));
  // Clipped to the visor and tilted by 8 pixels over its length, so it looks like a reflection and
  // not like a beam in front.
  c.Fill(Shape::Segment({58, 112}, {142, 104}, 3).Intersect(visor), palette::kLaser.WithAlpha(0.8f), Blend::Add);
  for (float side : {-1.0f, 1.0f}) c.Fill(Shape::Circle({100 + side * 20, 92}, 6), palette::kCyan.Shade(0.4f));
  c.Fill(Shape::Ellipse({74, 74}, 16, 8).Rotated(-30, {74, 74}).Intersect(visor), palette::kWhite.WithAlpha(0.7f));
  Shape light = Shape::Circle({150, 40}, 8);
  // Starts inside the helmet and ends at the lamp's centre, so the lamp must be drawn after it to
  // cover the round end.
  c.Fill(Shape::Segment({136, 52}, {150, 40}, 5), Rgba::Hex(0x9AA3B8));
  c.Glow(light, 7, palette::kRed, 1.3f);
  c.Fill(light, palette::kRed.Shade(0.35f));
}

// The code skin: a whirl of neon that winds in to two bright eyes.
void QuirlSkin(Canvas& c) {
  const Rgba colours[] = {palette::kMagenta, palette::kViolet, palette::kCyan, palette::kLime, palette::kGold};
  std::vector<Point> spiral;
  for (int i = 0; i <= 60; ++i) {
    const float t = static_cast<float>(i) / 60.0f;
    const float angle = t * 2.6f * 6.2832f;
    // The radius grows by 62 over 2.6 turns, about 24 pixels a turn. A band 15 wide therefore
    // leaves roughly 9 pixels between windings; more turns or a thicker band would close the gap.
    const float radius = 14 + t * 62;
    spiral.push_back({100 + radius * std::cos(angle), 100 + radius * std::sin(angle)});
  }
  Shape whirl = Shape::Polyline(spiral, 15);
  // Glows as one whole line, before the coloured parts, so the halo has no breaks where the
  // colours change.
  c.Glow(whirl, 12, palette::kMagenta, 1.0f);
  // Each stretch of the band takes the next colour, so it reads as one turning ribbon.
  const size_t stretch = spiral.size() / 5;
  for (size_t k = 0; k < 5; ++k) {
    // The extra point makes neighbours share an end: parts take points 0 to 12, 12 to 24 and so on
    // up to 48 to 60. Without it a segment would be missing between colours. The min keeps the
    // last part within the list.
    std::vector<Point> part(spiral.begin() + static_cast<long>(k * stretch),
                            spiral.begin() + static_cast<long>(std::min(spiral.size(), (k + 1) * stretch + 1)));
    Shape band = Shape::Polyline(part, 15);
    c.Fill(band, colours[k]);
    c.Fill(Shape::Polyline(part, 5), colours[k].Shade(0.6f));
  }
  // Covers the inner start of the spiral, which begins 14 pixels from the centre.
  Shape face = Shape::Circle(kCentre, 26);
  c.Fill(face, Paint::Radial({94, 92}, 30, {{0, palette::kWhite}, {1, Rgba::Hex(0xFFC4F1)}}));
  for (float side : {-1.0f, 1.0f}) {
    Point eye{100 + side * 10, 97};
    c.Fill(Shape::Circle(eye, 6), kPupil);
    c.Fill(Shape::Circle(eye + Point{-2, -2}, 2), palette::kWhite);
  }
  c.Fill(Shape::Arc({100, 106}, 7, 30, 150, 3), kPupil);
}

}  // namespace

// Draws one skin on a fresh canvas and returns the picture, so calls share no drawing state. The
// numbers are the contract with callers: reordering them changes which character a given number
// shows.
Image Avatar(int skin) {
  Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
  switch (skin) {
    case 1:
      CatSkin(c);
      break;
    case 2:
      RobotSkin(c);
      break;
    case 3:
      CyclopsSkin(c);
      break;
    case 4:
      DiamondSkin(c);
      break;
    case 5:
      CoolSkin(c);
      break;
    case 6:
      GhostSkin(c);
      break;
    case 7:
      JellySkin(c);
      break;
    case 8:
      EmberSkin(c);
      break;
    case 9:
      FrostSkin(c);
      break;
    case 10:
      ChromeSkin(c);
      break;
    case 11:
      PixelSkin(c);
      break;
    case 12:
      AstroSkin(c);
      break;
    case 13:
      QuirlSkin(c);
      break;
    // Takes 0 as well as negative and unknown numbers, so a caller gets a usable picture for any
    // value.
    default:
      DefaultSkin(c);
      break;
  }
  return c.ToImage();
}

}  // namespace zaz::content::art
