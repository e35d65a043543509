// Interface pieces: arrow buttons, the menu panel and button (nine-slice,
// 48 px borders), and a plain white square for flat rectangles.

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

float TurnOf(Arrow direction) {
  switch (direction) {
    case Arrow::Up:
      return 0;
    case Arrow::Right:
      return 90;
    case Arrow::Down:
      return 180;
    case Arrow::Left:
      return 270;
  }
  return 0;
}

const Rgba kGlassTop = Rgba::Hex(0x16223D, 0.9f);
const Rgba kGlassBottom = Rgba::Hex(0x0A101F, 0.9f);

// A dark glass plate with a neon rim.
void GlassPlate(Canvas& c, const Shape& plate, const Paint& glass) {
  c.Glow(plate.Outline(3), 5, palette::kCyan, 0.9f);
  c.Fill(plate, glass);
  c.Fill(plate.Outline(3.5f), palette::kCyan);
  c.Fill(plate.Outline(1.2f), palette::kCyan.Shade(0.6f));
}

}  // namespace

Image ArrowButton(Arrow direction) {
  Canvas c(220, 220);
  Point centre{110, 110};
  Shape plate = Shape::RoundedRect(centre, 96, 96, 34);
  GlassPlate(c, plate, Paint::Linear({0, 14}, {0, 206}, {{0, kGlassTop}, {1, kGlassBottom}}));
  c.Fill(Shape::RoundedRect(centre, 84, 84, 26).Outline(2), palette::kCyan.WithAlpha(0.25f));
  float turn = TurnOf(direction);
  // A chevron over a short shaft, turned as a shape so it stays crisp.
  Shape chevron = Shape::Polyline({{70, 122}, {110, 80}, {150, 122}}, 20);
  Shape shaft = Shape::Segment({110, 96}, {110, 148}, 20);
  Shape arrow = chevron.Union(shaft).Rotated(turn, centre);
  c.Glow(arrow, 9, palette::kCyan, 1.2f);
  c.Fill(arrow, palette::kCyan);
  c.Fill(arrow.Grown(-5), palette::kCyan.Shade(0.7f));
  return c.ToImage();
}

Image Panel() {
  Canvas c(256, 256);
  Shape plate = Shape::RoundedRect({128, 128}, 118, 118, 36);
  // Flat glass, so the nine-slice centre stretches to any height unchanged.
  GlassPlate(c, plate, kGlassTop.Mix(kGlassBottom, 0.4f));
  c.Fill(Shape::RoundedRect({128, 128}, 108, 108, 28).Outline(1.5f), palette::kCyan.WithAlpha(0.22f));
  // Brighter corners along the rounding, kept inside the 48 px slices.
  float r = 36, near = 10 + r, far = 256 - near;
  Shape corners = Shape::Arc({near, near}, r, 200, 250, 5)
                      .Union(Shape::Arc({far, near}, r, 290, 340, 5))
                      .Union(Shape::Arc({far, far}, r, 20, 70, 5))
                      .Union(Shape::Arc({near, far}, r, 110, 160, 5));
  c.Glow(corners, 4, palette::kCyan, 0.8f);
  c.Fill(corners, palette::kCyan.Shade(0.55f));
  return c.ToImage();
}

Image Button() {
  Canvas c(256, 128);
  Shape plate = Shape::RoundedRect({128, 64}, 118, 54, 30);
  c.Glow(plate, 6, palette::kCyan, 0.8f);
  c.Fill(plate, Paint::Linear({0, 10}, {0, 118},
                              {{0, Rgba::Hex(0x3BE3FF)}, {0.5f, Rgba::Hex(0x159BCB)}, {1, Rgba::Hex(0x0B6A9C)}}));
  c.Fill(Shape::RoundedRect({128, 38}, 108, 22, 20), palette::kWhite.WithAlpha(0.18f), Blend::Atop);
  c.Fill(plate.Grown(-1.5f).Outline(3), palette::kCyan.Shade(0.7f));
  c.Fill(plate.Grown(-5).Outline(2),
         Paint::Linear({0, 64}, {0, 118},
                       {{0, Rgba::Hex(0x053A5A).WithAlpha(0)}, {1, Rgba::Hex(0x053A5A).WithAlpha(0.7f)}}));
  return c.ToImage();
}

Image LoadingSpinner() {
  Canvas c(256, 256);
  c.Fill(Shape::Arc({128, 128}, 92, 0, 360, 10), palette::kCyan.WithAlpha(0.16f));
  // Half a ring, brighter at its head, so a turn shows from any angle.
  const Shape tail = Shape::Arc({128, 128}, 92, 200, 290, 14);
  const Shape head = Shape::Arc({128, 128}, 92, 290, 380, 16);
  c.Glow(tail.Union(head), 8, palette::kCyan, 0.8f);
  c.Fill(tail, palette::kCyan.Shade(0.7f));
  c.Fill(head, palette::kCyan);
  c.Fill(Shape::Circle({128 + 92 * 0.9397f, 128 + 92 * 0.3420f}, 12), palette::kWhite);
  return c.ToImage();
}

Image White() {
  Image image(4, 4);
  for (auto& byte : image.pixels) byte = 255;
  return image;
}

}  // namespace zaz::content::art
