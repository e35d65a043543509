// The laser: its emitter (firing along +x, the mouth at the right edge), a
// beam strip to stretch along x, the glows at both ends, and the particle.

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

// Pale pink step between the laser's own red and white; the gradients below pass through it, so
// the hot centre doesn't jump straight from one to the other.
const Rgba kHot = Rgba::Hex(0xFFD0E0);

}  // namespace

// Painted back to front: fins, housing, core, barrel, coils, mouth. Each part covers the edge of
// the one before, so reordering the blocks changes which seams show. The barrel starts at x = 122
// and the housing ends at 132, which hides the joint.
Image LaserEmitter() {
  Canvas c(200, 200);
  Rgba metalTop = Rgba::Hex(0x4A5680), metalBottom = Rgba::Hex(0x151A2E);
  // Takes the top and bottom of a part in canvas pixels, so each part gets the full run from light
  // to dark. The housing is centred on y = 100 with half-height 46, hence 54 to 146; the barrel,
  // at half-height 20, uses 80 to 120.
  auto metal = [&](float y0, float y1) { return Paint::Linear({0, y0}, {0, y1}, {{0, metalTop}, {1, metalBottom}}); };
  // Fins at the back.
  Shape fins = Shape::Polygon({{30, 60}, {74, 60}, {90, 36}, {52, 30}})
                   .Union(Shape::Polygon({{30, 140}, {74, 140}, {90, 164}, {52, 170}}))
                   .Grown(3);
  c.Fill(fins, metal(30, 170));
  c.Fill(fins.Outline(3), palette::kLaser.WithAlpha(0.8f));
  // Housing.
  Shape housing = Shape::RoundedRect({78, 100}, 54, 46, 20);
  // The halo goes down before the metal, which then covers whatever falls inside the housing.
  c.Glow(housing, 8, palette::kLaser, 0.6f);
  c.Fill(housing, metal(54, 146));
  c.Fill(housing.Grown(-2).Outline(4), palette::kLaser);
  c.Fill(housing.Grown(-2).Outline(1.5f), kHot);
  c.Fill(Shape::RoundedRect({70, 100}, 30, 26, 10), Rgba::Hex(0x0B0E1C));
  Shape core = Shape::Circle({70, 100}, 14);
  c.Glow(core, 8, palette::kLaser, 1.3f);
  c.Fill(core, Paint::Radial({70, 100}, 14, {{0, palette::kWhite}, {0.5f, kHot}, {1, palette::kLaser}}));
  // Barrel with charging coils.
  Shape barrel = Shape::RoundedRect({154, 100}, 32, 20, 8);
  c.Fill(barrel, metal(80, 120));
  c.Fill(barrel.Outline(2), palette::kInk);
  // Coils sit 16 px apart and are 8 wide, leaving 8 px of barrel between them. Their half-height
  // of 25 against the barrel's 20 makes them stand out 5 px above and below.
  for (float x : {136.0f, 152.0f, 168.0f}) {
    Shape coil = Shape::RoundedRect({x, 100}, 4, 25, 3);
    Neon(c, coil, 8, palette::kLaser, 4, 0.9f);
  }
  // Mouth.
  Shape mouth = Shape::Ellipse({188, 100}, 7, 20);
  c.Glow(mouth, 7, palette::kLaser, 1.4f);
  c.Fill(mouth, palette::kLaser);
  // Centred 1 px further right than the red ellipse, which pushes the hot spot toward the firing
  // side.
  c.Fill(Shape::Ellipse({189, 100}, 4, 13), palette::kWhite);
  return c.ToImage();
}

Image LaserBeam() {
  Canvas c(64, 32);
  Rgba glow = palette::kLaser;
  // The stops mirror each other around 0.5, so the beam has no upper or lower side; move them in
  // pairs. The outer stops keep the laser colour at zero alpha, so only opacity fades there.
  Paint profile = Paint::Linear({0, 0}, {0, 32},
                                {{0.0f, glow.WithAlpha(0)},
                                 {0.18f, glow.WithAlpha(0.25f)},
                                 {0.34f, glow.WithAlpha(0.85f)},
                                 {0.42f, kHot},
                                 {0.5f, palette::kWhite},
                                 {0.58f, kHot},
                                 {0.66f, glow.WithAlpha(0.85f)},
                                 {0.82f, glow.WithAlpha(0.25f)},
                                 {1.0f, glow.WithAlpha(0)}});
  // Half-width 40 around x = 32 runs from -8 to 72, past both canvas edges. Every column is then
  // alike, and stretching along x shows no end caps.
  c.Fill(Shape::RoundedRect({32, 16}, 40, 16, 0), profile);
  return c.ToImage();
}

Image LaserStart() {
  Canvas c(64, 64);
  Point centre{32, 32};
  // Circle and gradient share radius 32, half the canvas, so the light reaches zero alpha right at
  // the border and no square edge shows.
  c.Fill(Shape::Circle(centre, 32), Paint::Radial(centre, 32,
                                                  {{0, palette::kWhite},
                                                   {0.18f, kHot},
                                                   {0.45f, palette::kLaser.WithAlpha(0.7f)},
                                                   {1, palette::kLaser.WithAlpha(0)}}));
  Shape flare = Shape::Ellipse(centre, 30, 3);
  // Blend::Add brightens the glow already there instead of painting over it.
  c.Glow(flare, 3, palette::kLaser, 0.8f, Blend::Add);
  c.Fill(flare, palette::kWhite.WithAlpha(0.9f), Blend::Add);
  c.Fill(Shape::Ellipse(centre, 2, 16), kHot.WithAlpha(0.7f), Blend::Add);
  return c.ToImage();
}

Image LaserEnd() {
  Canvas c(96, 96);
  Point centre{48, 48};
  c.Fill(Shape::Circle(centre, 48), Paint::Radial(centre, 48,
                                                  {{0, palette::kWhite},
                                                   {0.15f, kHot},
                                                   {0.4f, palette::kLaser.WithAlpha(0.6f)},
                                                   {1, palette::kLaser.WithAlpha(0)}}));
  Shape spikes = Shape::Star(centre, 8, 44, 5, -90);
  c.Glow(spikes, 3, palette::kLaser, 0.9f, Blend::Add);
  c.Fill(spikes, kHot.WithAlpha(0.85f));
  c.Fill(Shape::Star(centre, 4, 30, 4, -45), palette::kWhite.WithAlpha(0.9f), Blend::Add);
  for (int i = 0; i < 6; ++i) {
    // Fixed arithmetic scatters the sparks, so the picture is the same on each run. Distances come
    // out as 30, 37, 34, 31, 38 and 35, which keeps the sparks inside the 48 px radius.
    Point p = centre.Polar(static_cast<float>(i) * 60 + 20, 30.0f + static_cast<float>((i * 7) % 10));
    c.Fill(Shape::Circle(p, 2.5f), palette::kWhite, Blend::Add);
  }
  // Drawn last to cover the point where the spikes and the star cross.
  c.Fill(Shape::Circle(centre, 9), palette::kWhite);
  return c.ToImage();
}

Image Particle() {
  // White so a particle system can colour it.
  Canvas c(32, 32);
  Point centre{16, 16};
  // Only alpha falls toward the rim while the colour stays white, so a tint keeps its hue across
  // the whole dot.
  c.Fill(Shape::Circle(centre, 16),
         Paint::Radial(
             centre, 16,
             {{0, palette::kWhite}, {0.35f, palette::kWhite.WithAlpha(0.85f)}, {1, palette::kWhite.WithAlpha(0)}}));
  return c.ToImage();
}

}  // namespace zaz::content::art
