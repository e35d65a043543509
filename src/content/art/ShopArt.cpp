// The skin shop's pieces: the glowing frame a skin is held up in, the
// robotic arm that holds it, the panel's backdrop and the back button.

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

Image ShopFrame() {
  Canvas c(256, 256);
  Shape rim = Shape::RoundedRect({128, 128}, 112, 112, 30);
  Neon(c, rim.Outline(7), 7, palette::kCyan, 6, 1.1f);
  // Corner brackets, a touch brighter, as on a display case.
  Shape corners = Shape::Polyline({{20, 64}, {20, 20}, {64, 20}}, 6)
                      .Union(Shape::Polyline({{192, 20}, {236, 20}, {236, 64}}, 6))
                      .Union(Shape::Polyline({{236, 192}, {236, 236}, {192, 236}}, 6))
                      .Union(Shape::Polyline({{64, 236}, {20, 236}, {20, 192}}, 6));
  Neon(c, corners, 6, palette::kMagenta, 6, 0.9f);
  return c.ToImage();
}

Image ShopArm() {
  Canvas c(180, 240);
  const Paint steel = Paint::Linear({40, 0}, {140, 0},
                                    {{0, Rgba::Hex(0x2A3350)}, {0.45f, Rgba::Hex(0x5A6690)}, {1, Rgba::Hex(0x1A2038)}});
  // Forearm up from below the screen, an elbow joint, then a wrist and the claws.
  Shape forearm = Shape::Polygon({{62, 240}, {118, 240}, {108, 128}, {72, 128}});
  Shape upper = Shape::RoundedRect({90, 84}, 16, 38, 8);
  Shape elbow = Shape::Circle({90, 128}, 22);
  Shape wrist = Shape::RoundedRect({90, 40}, 34, 12, 6);
  Shape claws =
      Shape::Polyline({{58, 42}, {52, 18}, {62, 4}}, 9).Union(Shape::Polyline({{122, 42}, {128, 18}, {118, 4}}, 9));
  Shape arm = forearm.Union(upper).Union(elbow).Union(wrist).Union(claws);
  c.Glow(arm, 6, palette::kCyan, 0.6f);
  c.Fill(arm, steel);
  c.Fill(arm.Outline(2.5f), palette::kCyan.WithAlpha(0.8f));
  Neon(c, Shape::Circle({90, 128}, 9), 8, palette::kMagenta, 6, 1.2f);
  Neon(c, Shape::Segment({90, 150}, {90, 226}, 4), 4, palette::kCyan, 5, 0.9f);
  for (float y : {64.0f, 100.0f}) c.Fill(Shape::Segment({78, y}, {102, y}, 3), Rgba::Hex(0x0B1226, 0.8f));
  return c.ToImage();
}

Image ShopBackdrop() {
  // Small and stretched over the screen: it is all soft gradients.
  Canvas c(270, 480);
  c.Fill(Shape::RoundedRect({135, 240}, 140, 250, 1),
         Paint::Linear({0, 0}, {0, 480},
                       {{0, Rgba::Hex(0x141C36)}, {0.55f, Rgba::Hex(0x0B0F1A)}, {1, Rgba::Hex(0x0A0E18)}}));
  c.Fill(Shape::Circle({135, 250}, 120),
         Paint::Radial({135, 250}, 120, {{0, palette::kViolet.WithAlpha(0.28f)}, {1, palette::kViolet.WithAlpha(0)}}));
  // A faint floor grid under the arms.
  Shape floor = Shape::RoundedRect({135, 400}, 140, 80, 1);
  c.Fill(Shape::Stripes(floor.box(), 22, 1, 0).Intersect(floor), palette::kCyan.WithAlpha(0.10f));
  c.Fill(Shape::Stripes(floor.box(), 16, 1, 90).Intersect(floor), palette::kCyan.WithAlpha(0.10f));
  return c.ToImage();
}

Image ShopBack() {
  Canvas c(150, 150);
  Shape plate = Shape::Circle({75, 75}, 62);
  c.Glow(plate, 6, palette::kCyan, 0.8f);
  c.Fill(plate, Rgba::Hex(0x0E1628, 0.92f));
  c.Fill(plate.Outline(4), palette::kCyan);
  Shape chevron = Shape::Polyline({{86, 45}, {56, 75}, {86, 105}}, 14);
  Neon(c, chevron, 14, palette::kCyan, 7, 1.1f);
  return c.ToImage();
}

}  // namespace zaz::content::art
