// Zaz, the commentator: a holographic screen-head whose rim and features
// take the colour of his mood, and the frame he floats in.

#include <cmath>

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

constexpr Point kLeftEye{140, 205};
constexpr Point kRightEye{260, 205};

Rgba InkOf(Mood mood) {
  switch (mood) {
    case Mood::Normal: return palette::kCyan;
    case Mood::Happy: return palette::kLime;
    case Mood::Vicious: return palette::kMagenta;
    case Mood::Money: return palette::kGold;
    case Mood::GameOver: return palette::kRed;
  }
  return palette::kCyan;
}

void Head(Canvas& c, Rgba ink) {
  Rgba metalTop = Rgba::Hex(0x3A4670), metalBottom = Rgba::Hex(0x141A30);
  Paint metal = Paint::Linear({0, 80}, {0, 360}, {{0, metalTop}, {1, metalBottom}});
  // Antenna and ear pods sit behind the head.
  Shape antenna = Shape::Segment({200, 100}, {200, 52}, 8);
  c.Fill(antenna, metal);
  Shape bulb = Shape::Circle({200, 42}, 13);
  c.Glow(bulb, 10, ink, 1.3f);
  c.Fill(bulb, Paint::Radial({196, 38}, 14, {{0, palette::kWhite}, {1, ink}}));
  for (float x : {38.0f, 362.0f}) {
    Shape pod = Shape::RoundedRect({x, 222}, 20, 46, 14);
    c.Fill(pod, metal);
    c.Fill(pod.Outline(3), ink.WithAlpha(0.8f));
    Neon(c, Shape::RoundedRect({x, 222}, 4, 26, 4), 8, ink, 4, 0.8f);
  }
  Shape head = Shape::RoundedRect({200, 222}, 150, 128, 58);
  c.Glow(head, 10, ink, 0.7f);
  c.Fill(head, metal);
  c.Fill(head.Grown(-2).Outline(5), ink);
  c.Fill(head.Grown(-2).Outline(2), ink.Shade(0.6f));
  // The screen: dark glass, scanlines, a faint glow of the mood's colour.
  Shape screen = Shape::RoundedRect({200, 226}, 126, 102, 42);
  c.Fill(screen, Paint::Radial({200, 200}, 170, {{0, Rgba::Hex(0x102442)}, {1, Rgba::Hex(0x060B18)}}));
  c.Glow(screen.Outline(4), 14, ink, 0.5f, Blend::Atop);
  c.Fill(Shape::Stripes(screen.box(), 7, 2.5f, 90).Intersect(screen), palette::kWhite.WithAlpha(0.05f));
  c.Fill(screen.Outline(2.5f), ink.WithAlpha(0.55f));
  c.Fill(Shape::Ellipse({146, 150}, 52, 14).Rotated(-12, {146, 150}).Intersect(screen), palette::kWhite.WithAlpha(0.07f));
}

void Feature(Canvas& c, const Shape& shape, float thickness, Rgba ink) { Neon(c, shape, thickness, ink, 7, 1.2f); }

void NormalFace(Canvas& c, Rgba ink) {
  for (Point eye : {kLeftEye, kRightEye}) {
    Feature(c, Shape::RoundedRect(eye, 17, 28, 17), 30, ink);
    c.Fill(Shape::Circle(eye + Point{-5, -12}, 5), palette::kWhite);
  }
  Feature(c, Shape::Arc({200, 246}, 40, 35, 145, 10), 10, ink);
}

void OpenGrin(Canvas& c, Point at, float radius, Rgba ink) {
  Shape mouth = Shape::Circle(at, radius).Intersect(Shape::HalfPlane(at, 0, Box::Around(at, radius, radius)));
  c.Glow(mouth, 8, ink, 1.0f);
  c.Fill(mouth, ink);
  Shape inside = mouth.Grown(-6);
  c.Fill(inside, Rgba::Hex(0x140A20));
  c.Fill(Shape::Ellipse(at + Point{0, radius * 0.8f}, radius * 0.55f, radius * 0.4f).Intersect(inside),
         palette::kMagenta.Shade(0.2f));
  c.Fill(Shape::RoundedRect(at + Point{0, 6}, radius - 8, 5, 2).Intersect(inside), palette::kWhite.WithAlpha(0.9f));
}

void HappyFace(Canvas& c, Rgba ink) {
  for (Point eye : {kLeftEye, kRightEye}) Feature(c, Shape::Arc(eye + Point{0, 14}, 26, 200, 340, 11), 11, ink);
  OpenGrin(c, {200, 252}, 52, ink);
  for (Point cheek : {Point{108, 262}, Point{292, 262}}) {
    c.Glow(Shape::Ellipse(cheek, 18, 9), 6, palette::kMagenta, 0.8f);
    c.Fill(Shape::Ellipse(cheek, 18, 9), palette::kMagenta.WithAlpha(0.6f));
  }
}

void ViciousFace(Canvas& c, Rgba ink) {
  // Narrowed eyes under brows that dive towards the nose.
  for (float side : {-1.0f, 1.0f}) {
    Point eye = side < 0 ? kLeftEye : kRightEye;
    Shape lid = Shape::HalfPlane(eye + Point{0, -2}, -side * 22, Box::Around(eye, 30, 30));
    Feature(c, Shape::Ellipse(eye + Point{0, 6}, 24, 17).Intersect(lid), 20, ink);
    c.Fill(Shape::Circle(eye + Point{-side * 6, 10}, 6), Rgba::Hex(0x140A20));
    Point outer = eye + Point{side * 36, -42}, inner = eye + Point{-side * 30, -20};
    Feature(c, Shape::Segment(outer, inner, 12), 12, ink);
  }
  // Lopsided crescent grin full of teeth.
  Point at{206, 236};
  Shape mouth = Shape::Circle(at, 74).Minus(Shape::Circle(at + Point{0, -26}, 78)).Rotated(-8, at);
  c.Glow(mouth, 8, ink, 1.1f);
  c.Fill(mouth, ink);
  Shape inside = mouth.Grown(-4);
  c.Fill(inside, palette::kWhite.WithAlpha(0.92f));
  for (int i = 0; i < 9; ++i) {
    float x = 142 + static_cast<float>(i) * 16;
    c.Fill(Shape::Segment({x, 250}, {x, 320}, 3).Rotated(-8, at).Intersect(inside), Rgba::Hex(0x140A20));
  }
}

void MoneyFace(Canvas& c, Rgba ink) {
  for (Point eye : {kLeftEye, kRightEye}) {
    Feature(c, Shape::Circle(eye, 28).Outline(8), 8, ink);
    Feature(c, ZGlyph(eye, 28, 7), 7, ink);
  }
  OpenGrin(c, {200, 250}, 58, ink);
  for (Point sparkle : {Point{96, 132}, Point{312, 140}, Point{320, 300}}) {
    Shape star = Shape::Star(sparkle, 4, 18, 4, -90);
    c.Glow(star, 5, ink, 1.2f);
    c.Fill(star, palette::kWhite);
  }
}

void GameOverFace(Canvas& c, Rgba ink) {
  for (Point eye : {kLeftEye, kRightEye}) {
    Shape cross = Shape::Segment(eye + Point{-22, -22}, eye + Point{22, 22}, 11)
                      .Union(Shape::Segment(eye + Point{22, -22}, eye + Point{-22, 22}, 11));
    Feature(c, cross, 11, ink);
  }
  std::vector<Point> wave;
  for (int i = 0; i <= 24; ++i) {
    float x = 148 + static_cast<float>(i) * 104.0f / 24.0f;
    wave.push_back({x, 276 + 9 * std::sin(static_cast<float>(i) * 0.785f)});
  }
  Feature(c, Shape::Polyline(wave, 9), 9, ink);
  // Signal glitches across the screen.
  Shape screen = Shape::RoundedRect({200, 226}, 126, 102, 42);
  struct Bar { float y, x0, x1; Rgba color; };
  for (const Bar& b : {Bar{152, 90, 230, palette::kCyan}, Bar{238, 200, 320, palette::kRed}, Bar{318, 100, 180, palette::kCyan}}) {
    c.Fill(Shape::RoundedRect({(b.x0 + b.x1) / 2, b.y}, (b.x1 - b.x0) / 2, 3, 1).Intersect(screen), b.color.WithAlpha(0.55f),
           Blend::Add);
  }
}

}  // namespace

Image ZazFace(Mood mood) {
  Canvas c(400, 400);
  Rgba ink = InkOf(mood);
  Head(c, ink);
  switch (mood) {
    case Mood::Normal: NormalFace(c, ink); break;
    case Mood::Happy: HappyFace(c, ink); break;
    case Mood::Vicious: ViciousFace(c, ink); break;
    case Mood::Money: MoneyFace(c, ink); break;
    case Mood::GameOver: GameOverFace(c, ink); break;
  }
  return c.ToImage();
}

Image ZazBody() {
  Canvas c(480, 480);
  Point centre{240, 220};
  Rgba ink = palette::kCyan;
  // The halo: two broken arcs with tick marks, behind the shoulders.
  for (float from : {-60.0f, 120.0f}) Neon(c, Shape::Arc(centre, 214, from, from + 120, 6), 6, ink, 6, 1.0f);
  for (int i = 0; i < 24; ++i) {
    float angle = static_cast<float>(i) * 15.0f;
    float length = i % 3 == 0 ? 16.0f : 8.0f;
    c.Fill(Shape::Segment(centre.Polar(angle, 224), centre.Polar(angle, 224 + length), 3), ink.WithAlpha(0.7f));
  }
  c.Fill(Shape::Circle(centre, 198).Outline(2), ink.WithAlpha(0.35f));
  // Shoulders and neck.
  Shape torso = Shape::Polygon({{84, 500}, {112, 398}, {186, 366}, {294, 366}, {368, 398}, {396, 500}}).Grown(6);
  Shape neck = Shape::RoundedRect({240, 350}, 34, 30, 8);
  Paint metal = Paint::Linear({0, 330}, {0, 480}, {{0, Rgba::Hex(0x3A4670)}, {1, Rgba::Hex(0x10152A)}});
  c.Fill(neck, metal);
  c.Glow(torso, 8, ink, 0.6f);
  c.Fill(torso, metal);
  c.Fill(torso.Outline(4), ink);
  Shape chest = Shape::Star({240, 426}, 6, 24, 0, 0);
  Neon(c, chest.Outline(5), 5, palette::kMagenta, 5, 1.0f);
  c.Fill(chest.Grown(-6), palette::kMagenta.WithAlpha(0.35f));
  // The figure is a projection: it fades out towards the bottom edge.
  c.Fill(Shape::RoundedRect({240, 450}, 240, 30, 0),
         Paint::Linear({0, 420}, {0, 480}, {{0, palette::kWhite.WithAlpha(0)}, {1, palette::kWhite}}), Blend::Erase);
  return c.ToImage();
}

Image ZazShadow() {
  Canvas c(480, 480);
  Point centre{240, 220};
  Shape disc = Shape::Circle(centre, 232);
  c.Glow(disc, 10, palette::kWhite, 1.0f);
  c.Fill(disc, palette::kWhite);
  return c.ToImage();
}

}  // namespace zaz::content::art
