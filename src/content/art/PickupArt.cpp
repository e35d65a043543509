// Things lying on the board: the coin, the shield and its shards, the bomb
// and its burst.

#include <cmath>

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

// The shield emblem at any size: used by the pickup and the HUD icon.
void DrawShield(Canvas& c, Point centre, float size, float glow) {
  Shape outer = ShieldShape(centre, size);
  // A glow of zero skips the halo altogether.
  if (glow > 0) c.Glow(outer, glow, palette::kCyan, 1.1f);
  c.Fill(outer, palette::kCyan.Shade(0.55f));
  // The pale fill beneath stays visible as a rim of 5% of the size, 5.6 px for a 112 px shield.
  Shape body = outer.Grown(-size * 0.05f);
  c.Fill(body, Paint::Linear({centre.x, centre.y - size / 2}, {centre.x, centre.y + size / 2},
                             {{0, Rgba::Hex(0x5FE9FF)}, {0.55f, Rgba::Hex(0x1593D6)}, {1, Rgba::Hex(0x0A4C93)}}));
  // Left half a shade lighter: a folded, faceted emblem.
  c.Fill(body.Intersect(Shape::HalfPlane(centre, 90, body.box())), palette::kWhite.WithAlpha(0.16f), Blend::Atop);
  // Lowered by 2% of the size, since the emblem narrows to a point at the bottom.
  Shape inner = ShieldShape(centre + Point{0, size * 0.02f}, size * 0.62f);
  c.Fill(inner.Outline(size * 0.035f), palette::kWhite.WithAlpha(0.75f));
  // The crossbar sits 3% of the size above the centre and reaches 14% to each side, while the
  // upright reaches 17% up and down. At size 112 that is 3.4, 15.7 and 19 px.
  Shape cross = Shape::Segment(centre + Point{0, -size * 0.17f}, centre + Point{0, size * 0.17f}, size * 0.1f)
                    .Union(Shape::Segment(centre + Point{-size * 0.14f, -size * 0.03f},
                                          centre + Point{size * 0.14f, -size * 0.03f}, size * 0.1f));
  c.Fill(cross, palette::kWhite);
}

}  // namespace

Image Coin() {
  Canvas c(120, 120);
  Point centre{60, 60};
  Shape disc = Shape::Circle(centre, 48);
  c.Glow(disc, 6, palette::kGold, 0.8f);
  // The gradient is centred up and to the left of the disc, 20 px from its middle. The darkest
  // gold is reached 62 px out, so it falls at the lower right, where the rim is up to 68 px away.
  c.Fill(disc,
         Paint::Radial({48, 44}, 62, {{0, Rgba::Hex(0xFFF6C2)}, {0.45f, palette::kGold}, {1, palette::kGoldDeep}}));
  c.Fill(disc.Grown(-1.5f).Outline(3), Rgba::Hex(0x9C5A06));
  c.Fill(Shape::Circle(centre, 37).Outline(3), Rgba::Hex(0xFFEB99));
  // A dark copy, shifted right and down, goes first; the bright Z at the true centre then covers
  // most of it and leaves a shadow.
  Shape z = ZGlyph(centre + Point{1.5f, 2}, 38, 8);
  c.Fill(z, Rgba::Hex(0x9C5A06).WithAlpha(0.6f));
  z = ZGlyph(centre, 38, 8);
  c.Fill(z, Paint::Linear({0, 40}, {0, 80}, {{0, Rgba::Hex(0xFFFBE0)}, {1, Rgba::Hex(0xFFD96B)}}));
  // Angles run clockwise from +x because y points down, so 200 to 250 is the upper left. Radius 42
  // lies between the inner ring at 37 and the rim at 48.
  c.Fill(Shape::Arc(centre, 42, 200, 250, 5), palette::kWhite.WithAlpha(0.7f), Blend::Add);
  return c.ToImage();
}

Image ShieldPickup() {
  Canvas c(140, 140);
  // 112 px in a 140 px canvas leaves about 14 px a side for the halo.
  DrawShield(c, {70, 70}, 112, 7);
  return c.ToImage();
}

Image ShieldIcon() {
  Canvas c(100, 100);
  DrawShield(c, {50, 50}, 84, 4);
  return c.ToImage();
}

Image ShieldBreak() {
  // A ring around the avatar that has just burst: arcs flung outward and a
  // few glassy shards.
  Canvas c(240, 240);
  Point centre{120, 120};
  for (int i = 0; i < 7; ++i) {
    // Seven starts about 51.4 degrees apart with arcs of 36 leave gaps of about 15.4.
    float from = -80.0f + static_cast<float>(i) * 360.0f / 7.0f;
    float mid = from + 20;
    // Polar from the origin gives a plain offset, added to the centre to throw each arc outward.
    // The pushes are 4, 9, 5, 10, 6, 11 and 7 px, so the widest arc, at 96 + 11 plus half its
    // thickness, stays within the 120 px half-canvas.
    Point push = Point{0, 0}.Polar(mid, static_cast<float>(4 + (i * 5) % 9));
    Shape arc = Shape::Arc(centre + push, 96, from, from + 36, 9);
    Neon(c, arc, 9, palette::kCyan, 6, 1.0f);
  }
  for (int i = 0; i < 9; ++i) {
    float angle = 10.0f + static_cast<float>(i) * 40.0f;
    // Multiplying by 17 and wrapping at 30 gives uneven but repeatable distances from 70 to 99.
    float distance = 70.0f + static_cast<float>((i * 17) % 30);
    Point p = centre.Polar(angle, distance);
    float size = 7.0f + static_cast<float>((i * 7) % 6);
    // Unequal corner distances make a splinter whose long tip points away from the centre. At size
    // 10 the corners lie 16, 10 and 8 px from p.
    Shape shard =
        Shape::Polygon({p.Polar(angle, size * 1.6f), p.Polar(angle + 120, size), p.Polar(angle + 230, size * 0.8f)});
    c.Glow(shard, 4, palette::kCyan, 0.8f);
    c.Fill(shard, palette::kCyan.Shade(0.5f).WithAlpha(0.9f));
  }
  return c.ToImage();
}

Image Bomb() {
  Canvas c(160, 160);
  // Left of and below the canvas middle, which leaves the upper right for the cap, fuse and spark.
  Point centre{74, 92};
  Shape ball = Shape::Circle(centre, 54);
  c.Glow(ball, 7, palette::kMagenta, 0.7f);
  c.Fill(ball, Paint::Radial({58, 74}, 80,
                             {{0, Rgba::Hex(0x5A6690)}, {0.4f, Rgba::Hex(0x242A44)}, {1, Rgba::Hex(0x080A12)}}));
  // A lit band round the middle, tilted like the cap.
  Shape band = Shape::Ellipse(centre, 54, 17).Outline(5).Intersect(ball).Rotated(-20, centre);
  // The band was cut to the ball before it was turned; turning about the ball's own centre keeps
  // it within the edge.
  Neon(c, band, 5, palette::kMagenta, 4, 1.0f);
  c.Fill(ball.Grown(-1).Outline(2), palette::kMagenta.WithAlpha(0.6f));
  c.Fill(Shape::Ellipse({56, 66}, 16, 9).Rotated(-35, {56, 66}), palette::kWhite.WithAlpha(0.35f));
  // Cap and fuse.
  Point capAt{110, 50};
  Shape cap = Shape::RoundedRect(capAt, 16, 11, 4).Rotated(40, capAt);
  c.Fill(cap, Paint::Linear({96, 40}, {124, 62}, {{0, Rgba::Hex(0x7B86A8)}, {1, Rgba::Hex(0x2A3150)}}));
  c.Fill(cap.Outline(2), palette::kInk);
  Shape fuse = Shape::Polyline(Curve({116, 42}, {122, 22}, {134, 28}, 12), 5);
  c.Fill(fuse, Rgba::Hex(0xD9C08A));
  // Spark.
  Point spark{135, 28};
  // The halo comes from a circle rather than the star, so the light around the spark is round.
  c.Glow(Shape::Circle(spark, 8), 7, palette::kOrange, 1.5f);
  c.Fill(Shape::Star(spark, 8, 17, 5, -12), palette::kGold);
  c.Fill(Shape::Star(spark, 4, 10, 3, 30), palette::kWhite);
  return c.ToImage();
}

Image BombExplosion() {
  Canvas c(300, 300);
  Point centre{150, 150};
  c.Glow(Shape::Circle(centre, 90), 24, palette::kOrange, 0.9f);
  c.Fill(Shape::Circle(centre, 138).Outline(6), palette::kGold.WithAlpha(0.7f));
  c.Glow(Shape::Circle(centre, 138).Outline(3), 5, palette::kGold, 0.6f, Blend::Add);
  // Twelve rays here against nine in the core, so the two stars don't line up all the way round.
  Shape burst = Shape::Star(centre, 12, 132, 72, -90);
  c.Fill(burst, Paint::Radial(centre, 132,
                              {{0, palette::kGold}, {0.6f, palette::kOrange}, {1, palette::kRed.WithAlpha(0.85f)}}));
  Shape core = Shape::Star(centre, 9, 88, 52, -70);
  c.Fill(core, Paint::Radial(centre, 88, {{0, palette::kWhite}, {0.5f, Rgba::Hex(0xFFF1A8)}, {1, palette::kGold}}));
  c.Glow(Shape::Circle(centre, 40), 18, palette::kWhite, 1.0f, Blend::Add);
  for (int i = 0; i < 10; ++i) {
    float angle = static_cast<float>(i) * 36.0f + 11;
    // Distances run from 118 to 139. The furthest piece has radius 6 and reaches 145, inside the
    // 150 px half-canvas.
    Point p = centre.Polar(angle, 118.0f + static_cast<float>((i * 13) % 22));
    Shape debris = Shape::Circle(p, 4.0f + static_cast<float>(i % 3));
    c.Glow(debris, 4, palette::kGold, 1.0f);
    c.Fill(debris, palette::kWhite);
  }
  return c.ToImage();
}

}  // namespace zaz::content::art
