// The avatar's skins: small geometric characters seen from above, each with
// its own colour and silhouette so the shop reads at a glance.

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

constexpr float kSize = 200;
constexpr Point kCentre{100, 100};
const Rgba kPupil = Rgba::Hex(0x0B1226);

struct Look {
  Rgba light, body, dark;
};

void Body(Canvas& c, const Shape& body, const Look& look) {
  c.Glow(body, 8, look.body, 0.9f);
  c.Fill(body.Grown(4), look.dark.Shade(-0.55f));
  c.Fill(body, Paint::Radial({78, 70}, 110, {{0, look.light}, {0.45f, look.body}, {1, look.dark}}));
  c.Fill(body.Outline(3).Grown(-1.5f), look.light.WithAlpha(0.55f), Blend::Atop);
  // Soft gloss on the upper left.
  c.Fill(Shape::Ellipse({72, 62}, 22, 12).Rotated(-30, {72, 62}), palette::kWhite.WithAlpha(0.35f), Blend::Atop);
}

void RoundEyes(Canvas& c, float y, float spread, float rx, float ry) {
  for (float side : {-1.0f, 1.0f}) {
    Point eye{kCentre.x + side * spread, y};
    c.Fill(Shape::Ellipse(eye, rx + 3, ry + 3), kPupil.WithAlpha(0.5f));
    c.Fill(Shape::Ellipse(eye, rx, ry), palette::kWhite);
    Point pupil = eye + Point{side * 1.5f, -ry * 0.18f};
    c.Fill(Shape::Ellipse(pupil, rx * 0.58f, ry * 0.62f), kPupil);
    c.Fill(Shape::Circle(pupil + Point{-rx * 0.22f, -ry * 0.28f}, rx * 0.22f), palette::kWhite);
  }
}

void Smile(Canvas& c, Point at, float radius, Rgba ink) {
  c.Fill(Shape::Arc(at, radius, 25, 155, 5), ink);
}

void Cheeks(Canvas& c, float y, float spread, Rgba blush) {
  for (float side : {-1.0f, 1.0f}) c.Fill(Shape::Ellipse({kCentre.x + side * spread, y}, 10, 6), blush.WithAlpha(0.5f));
}

void DefaultSkin(Canvas& c) {
  Look look{Rgba::Hex(0xE4FFB8), palette::kLime, palette::kLimeDeep};
  Shape body = Shape::RoundedRect(kCentre, 70, 68, 34);
  // A little antenna bud on top.
  Shape bud = Shape::Circle({100, 15}, 9).Union(Shape::Segment({100, 17}, {100, 40}, 5));
  c.Glow(bud, 5, palette::kLime, 0.8f);
  c.Fill(bud, look.dark.Shade(0.25f));
  c.Fill(Shape::Circle({100, 15}, 7), Paint::Radial({97, 12}, 8, {{0, palette::kWhite}, {1, palette::kLime}}));
  Body(c, body, look);
  RoundEyes(c, 92, 26, 15, 19);
  Cheeks(c, 120, 44, palette::kMagenta);
  Smile(c, {100, 114}, 12, kPupil);
}

void CatSkin(Canvas& c) {
  Look look{Rgba::Hex(0xFFC4F1), palette::kMagenta, palette::kMagentaDeep};
  Shape ears = Shape::Polygon({{40, 70}, {46, 18}, {86, 46}}).Grown(5).Union(
      Shape::Polygon({{160, 70}, {154, 18}, {114, 46}}).Grown(5));
  Shape body = Shape::Circle({100, 108}, 70).Union(ears);
  Body(c, body, look);
  c.Fill(Shape::Polygon({{52, 58}, {54, 32}, {74, 48}}).Grown(2), Rgba::Hex(0xFF9BE0));
  c.Fill(Shape::Polygon({{148, 58}, {146, 32}, {126, 48}}).Grown(2), Rgba::Hex(0xFF9BE0));
  RoundEyes(c, 102, 28, 14, 17);
  c.Fill(Shape::Star({100, 128}, 3, 7, 0, 90).Grown(2), kPupil);
  for (float side : {-1.0f, 1.0f}) {
    for (float dy : {-6.0f, 4.0f}) {
      c.Fill(Shape::Segment({100 + side * 44, 128 + dy}, {100 + side * 76, 124 + dy * 2.2f}, 3),
             palette::kWhite.WithAlpha(0.75f));
    }
  }
}

void RobotSkin(Canvas& c) {
  Look look{Rgba::Hex(0xC8F8FF), palette::kCyan, palette::kCyanDeep};
  Shape body = Shape::Star(kCentre, 6, 76, 0, 0).Grown(8);
  Body(c, body, look);
  // One wide visor with a scanning light.
  Shape visor = Shape::RoundedRect({100, 94}, 50, 15, 15);
  c.Fill(visor.Grown(4), kPupil.WithAlpha(0.6f));
  c.Fill(visor, Paint::Linear({0, 80}, {0, 110}, {{0, Rgba::Hex(0x14213F)}, {1, Rgba::Hex(0x070C1C)}}));
  Shape eyeLight = Shape::RoundedRect({112, 94}, 18, 6, 6);
  c.Glow(eyeLight, 6, palette::kMagenta, 1.2f);
  c.Fill(eyeLight, palette::kMagenta.Shade(0.4f));
  c.Fill(Shape::RoundedRect({100, 136}, 20, 4, 4), kPupil.WithAlpha(0.7f));
  for (float x : {82.0f, 100.0f, 118.0f}) c.Fill(Shape::Circle({x, 150}, 3.5f), look.dark.Shade(-0.4f));
}

void CyclopsSkin(Canvas& c) {
  Look look{Rgba::Hex(0xFFE2B8), palette::kOrange, Rgba::Hex(0xB04A0C)};
  Shape body = Shape::Star({100, 112}, 3, 74, 0, -90).Grown(20);
  Body(c, body, look);
  Point eye{100, 108};
  c.Fill(Shape::Circle(eye, 27), kPupil.WithAlpha(0.5f));
  c.Fill(Shape::Circle(eye, 24), palette::kWhite);
  c.Fill(Shape::Circle(eye + Point{0, -3}, 13), Paint::Radial(eye, 14, {{0, palette::kLime}, {1, palette::kLimeDeep}}));
  c.Fill(Shape::Circle(eye + Point{0, -3}, 6), kPupil);
  c.Fill(Shape::Circle(eye + Point{-6, -10}, 4), palette::kWhite);
  Smile(c, {100, 138}, 10, kPupil);
}

void DiamondSkin(Canvas& c) {
  Look look{Rgba::Hex(0xDCD2FF), palette::kViolet, Rgba::Hex(0x3D2A9C)};
  Shape body = Shape::RoundedRect(kCentre, 56, 56, 18).Rotated(45, kCentre);
  Body(c, body, look);
  // Sleepy half-closed eyes.
  for (float side : {-1.0f, 1.0f}) {
    Point eye{100 + side * 24, 98};
    Shape ball = Shape::Ellipse(eye, 13, 13).Intersect(Shape::HalfPlane(eye + Point{0, -2}, 0, Box::Around(eye, 16, 16)));
    c.Fill(ball.Grown(2.5f), kPupil.WithAlpha(0.5f));
    c.Fill(ball, palette::kWhite);
    c.Fill(Shape::Circle(eye + Point{0, 5}, 6).Intersect(ball), kPupil);
    c.Fill(Shape::Segment(eye + Point{-14, -2}, eye + Point{14, -2}, 4), kPupil);
  }
  c.Fill(Shape::Ellipse({100, 130}, 7, 5), kPupil);
  Cheeks(c, 118, 40, palette::kMagenta);
}

void CoolSkin(Canvas& c) {
  Look look{palette::kWhite, Rgba::Hex(0xBCE6FF), Rgba::Hex(0x4F86B8)};
  Shape body = Shape::Star(kCentre, 8, 74, 0, 22.5f).Grown(10);
  Body(c, body, look);
  // Sunglasses.
  Rgba glass = Rgba::Hex(0x101426);
  Shape lenses = Shape::RoundedRect({72, 94}, 22, 14, 9).Union(Shape::RoundedRect({128, 94}, 22, 14, 9));
  Shape frame = lenses.Union(Shape::Segment({90, 88}, {110, 88}, 6));
  c.Fill(frame.Grown(2), palette::kInk.WithAlpha(0.6f));
  c.Fill(frame, glass);
  c.Fill(Shape::Segment({60, 88}, {74, 102}, 4).Union(Shape::Segment({116, 88}, {130, 102}, 4)).Intersect(lenses),
         palette::kCyan.WithAlpha(0.7f));
  c.Fill(Shape::Arc({108, 122}, 14, 20, 110, 5), glass);
}

}  // namespace

Image Avatar(int skin) {
  Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
  switch (skin) {
    case 1: CatSkin(c); break;
    case 2: RobotSkin(c); break;
    case 3: CyclopsSkin(c); break;
    case 4: DiamondSkin(c); break;
    case 5: CoolSkin(c); break;
    default: DefaultSkin(c); break;
  }
  return c.ToImage();
}

}  // namespace zaz::content::art
