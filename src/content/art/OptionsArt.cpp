// The options panel's switches (sound and music, on and off) and the HUD's
// pause control: a glass plate with a neon sign, dimmed and struck through
// when off.

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

const Rgba kPlateTop = Rgba::Hex(0x16223D, 0.92f);
const Rgba kPlateBottom = Rgba::Hex(0x0A101F, 0.92f);

Canvas Plate(Rgba rim) {
  Canvas c(220, 220);
  const Shape plate = Shape::RoundedRect({110, 110}, 96, 96, 34);
  c.Glow(plate.Outline(3), 5, rim, 0.9f);
  c.Fill(plate, Paint::Linear({0, 14}, {0, 206}, {{0, kPlateTop}, {1, kPlateBottom}}));
  c.Fill(plate.Outline(3.5f), rim);
  c.Fill(plate.Outline(1.2f), rim.Shade(0.6f));
  return c;
}

void Sign(Canvas& c, const Shape& sign, Rgba colour) {
  c.Glow(sign, 8, colour, 1.1f);
  c.Fill(sign, colour);
  c.Fill(sign.Grown(-4), colour.Shade(0.75f));
}

void StrikeThrough(Canvas& c) {
  const Shape bar = Shape::Segment({62, 158}, {158, 62}, 16);
  c.Fill(bar.Grown(5), kPlateBottom);
  Sign(c, bar, palette::kRed);
}

}  // namespace

Image SwitchIcon(SwitchSign sign, bool on) {
  const Rgba colour = on ? palette::kCyan : palette::kSteel.Mix(palette::kCyan, 0.35f);
  Canvas c = Plate(on ? palette::kCyan : palette::kSteel);
  Shape shape = Shape::Circle({0, 0}, 0);
  if (sign == SwitchSign::Sound) {
    // A speaker with two waves.
    shape = Shape::Polygon({{58, 92}, {82, 92}, {112, 66}, {112, 154}, {82, 128}, {58, 128}});
    if (on) shape = shape.Union(Shape::Arc({112, 110}, 26, -60, 60, 9)).Union(Shape::Arc({112, 110}, 46, -55, 55, 9));
  } else {
    // Two quavers joined by a beam.
    shape = Shape::Ellipse({80, 150}, 18, 14)
                .Union(Shape::Ellipse({140, 138}, 18, 14))
                .Union(Shape::Segment({96, 150}, {96, 70}, 8))
                .Union(Shape::Segment({156, 138}, {156, 58}, 8))
                .Union(Shape::Polygon({{92, 66}, {160, 52}, {160, 70}, {92, 84}}));
  }
  Sign(c, shape, colour);
  if (!on) StrikeThrough(c);
  return c.ToImage();
}

Image PauseIcon() {
  Canvas c = Plate(palette::kCyan);
  const Shape bars = Shape::RoundedRect({86, 110}, 13, 44, 6).Union(Shape::RoundedRect({134, 110}, 13, 44, 6));
  Sign(c, bars, palette::kCyan);
  return c.ToImage();
}

}  // namespace zaz::content::art
