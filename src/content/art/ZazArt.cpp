// Zaz, the commentator: a holographic screen-head whose rim and features
// take the colour of his mood, and the frame he floats in.

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

// Paints a screen-headed character from vector shapes and returns each picture as an Image. A face
// begins as a 400 by 400 canvas on which Head lays the casing and dark screen; eyes, mouth and
// extras must follow, since the casing would cover them. ZazFace picks a hand-drawn function per
// mood, while tutorial and variant faces are assembled by FaceOf from a TutorialLook. Positions
// are fixed pixels with y growing downwards, so screen, eyes and signs have to be moved together.
// ZazBody and ZazShadow share a 480 by 480 canvas and one centre instead.
constexpr Point kLeftEye{140, 205};
constexpr Point kRightEye{260, 205};

// ZazFaceVariant repeats these five colours in its own table, so a change of colour here has to be
// made there too.
Rgba InkOf(Mood mood) {
  switch (mood) {
    case Mood::Normal:
      return palette::kCyan;
    case Mood::Happy:
      return palette::kLime;
    case Mood::Vicious:
      return palette::kMagenta;
    case Mood::Money:
      return palette::kGold;
    case Mood::GameOver:
      return palette::kRed;
  }
  // Reached only by a value that is none of the enumerators; leaving out a default lets the
  // compiler warn when a new mood has no case.
  return palette::kCyan;
}

// Paints back to front, each layer covering part of the one before. RoundedRect takes a centre and
// half sizes, so the head covers x 50 to 350 and y 94 to 350, and the screen inside it x 74 to 326
// and y 124 to 328.
void Head(Canvas& c, Rgba ink) {
  Rgba metalTop = Rgba::Hex(0x3A4670), metalBottom = Rgba::Hex(0x141A30);
  // One gradient serves antenna, pods and head; its ends at y 80 and 360 bracket the head's 94 to
  // 350.
  Paint metal = Paint::Linear({0, 80}, {0, 360}, {{0, metalTop}, {1, metalBottom}});
  // Antenna and ear pods sit behind the head.
  Shape antenna = Shape::Segment({200, 100}, {200, 52}, 8);
  c.Fill(antenna, metal);
  Shape bulb = Shape::Circle({200, 42}, 13);
  c.Glow(bulb, 10, ink, 1.3f);
  c.Fill(bulb, Paint::Radial({196, 38}, 14, {{0, palette::kWhite}, {1, ink}}));
  // The pods reach 20 either side of x, so the left one ends at 58 and the head, starting at 50,
  // hides its inner 8 pixels. That overlap keeps a gap from showing between them.
  for (float x : {38.0f, 362.0f}) {
    Shape pod = Shape::RoundedRect({x, 222}, 20, 46, 14);
    c.Fill(pod, metal);
    c.Fill(pod.Outline(3), ink.WithAlpha(0.8f));
    Neon(c, Shape::RoundedRect({x, 222}, 4, 26, 4), 8, ink, 4, 0.8f);
  }
  Shape head = Shape::RoundedRect({200, 222}, 150, 128, 58);
  c.Glow(head, 10, ink, 0.7f);
  c.Fill(head, metal);
  // The wide band goes down first and the narrow one over it, which gives the rim a second tone
  // along its middle.
  c.Fill(head.Grown(-2).Outline(5), ink);
  c.Fill(head.Grown(-2).Outline(2), ink.Shade(0.6f));
  // The screen: dark glass, scanlines, a faint glow of the mood's colour.
  Shape screen = Shape::RoundedRect({200, 226}, 126, 102, 42);
  c.Fill(screen, Paint::Radial({200, 200}, 170, {{0, Rgba::Hex(0x102442)}, {1, Rgba::Hex(0x060B18)}}));
  // Atop paints only where something is already drawn, so this glow cannot add a haze to the
  // transparent area around the head.
  c.Glow(screen.Outline(4), 14, ink, 0.5f, Blend::Atop);
  // The stripes fill the screen's whole bounding box; the intersection trims them at the rounded
  // corners.
  c.Fill(Shape::Stripes(screen.box(), 7, 2.5f, 90).Intersect(screen), palette::kWhite.WithAlpha(0.05f));
  c.Fill(screen.Outline(2.5f), ink.WithAlpha(0.55f));
  c.Fill(Shape::Ellipse({146, 150}, 52, 14).Rotated(-12, {146, 150}).Intersect(screen),
         palette::kWhite.WithAlpha(0.07f));
}

// Gives facial parts one common glow. The thickness is not read from the shape, so callers pass a
// stroke's width twice: once to build the shape and once here.
void Feature(Canvas& c, const Shape& shape, float thickness, Rgba ink) { Neon(c, shape, thickness, ink, 7, 1.2f); }

void NormalFace(Canvas& c, Rgba ink) {
  for (Point eye : {kLeftEye, kRightEye}) {
    // Half sizes 17 by 28 with a corner radius of 17 make an upright pill, 34 wide and 56 high.
    Feature(c, Shape::RoundedRect(eye, 17, 28, 17), 30, ink);
    // The highlight has the same offset in both eyes rather than a mirrored one, as if a single
    // light fell on them.
    c.Fill(Shape::Circle(eye + Point{-5, -12}, 5), palette::kWhite);
  }
  // With y pointing down, 90 degrees is the bottom of the circle, so an arc from 35 to 145 curves
  // up at both ends and is lowest at y 286.
  Feature(c, Shape::Arc({200, 246}, 40, 35, 145, 10), 10, ink);
}

// Builds the half-disc mouth shared by HappyFace, MoneyFace and DrawMouth. Its flat edge runs
// through `at` and the bowl hangs below. The radius has to stay above 8, because the teeth are
// radius - 8 to each side.
void OpenGrin(Canvas& c, Point at, float radius, Rgba ink) {
  Shape mouth = Shape::Circle(at, radius).Intersect(Shape::HalfPlane(at, 0, Box::Around(at, radius, radius)));
  c.Glow(mouth, 8, ink, 1.0f);
  c.Fill(mouth, ink);
  // Shrinking by 6 before the dark fill leaves a rim of ink 6 pixels wide. Tongue and teeth are
  // clipped to this inner shape so that they never paint over the rim.
  Shape inside = mouth.Grown(-6);
  c.Fill(inside, Rgba::Hex(0x140A20));
  c.Fill(Shape::Ellipse(at + Point{0, radius * 0.8f}, radius * 0.55f, radius * 0.4f).Intersect(inside),
         palette::kMagenta.Shade(0.2f));
  // The bar covers 1 to 11 pixels below the flat edge, but the inner shape starts at 6, so about 5
  // pixels of teeth show.
  c.Fill(Shape::RoundedRect(at + Point{0, 6}, radius - 8, 5, 2).Intersect(inside), palette::kWhite.WithAlpha(0.9f));
}

void HappyFace(Canvas& c, Rgba ink) {
  // The arc's centre lies 14 below the eye and its angles pass through 270, the top, so each eye
  // is an arch peaking 12 above the eye point.
  for (Point eye : {kLeftEye, kRightEye}) Feature(c, Shape::Arc(eye + Point{0, 14}, 26, 200, 340, 11), 11, ink);
  OpenGrin(c, {200, 252}, 52, ink);
  for (Point cheek : {Point{108, 262}, Point{292, 262}}) {
    c.Glow(Shape::Ellipse(cheek, 18, 9), 6, palette::kMagenta, 0.8f);
    c.Fill(Shape::Ellipse(cheek, 18, 9), palette::kMagenta.WithAlpha(0.6f));
  }
}

// Both eyes come from one loop: `side` is -1 for the left and 1 for the right, and multiplying x
// offsets and the lid's angle by it mirrors them about the nose.
void ViciousFace(Canvas& c, Rgba ink) {
  // Narrowed eyes under brows that dive towards the nose.
  for (float side : {-1.0f, 1.0f}) {
    Point eye = side < 0 ? kLeftEye : kRightEye;
    // The cutting line passes 2 pixels above the eye point and tilts 22 degrees, in opposite
    // directions for the two eyes.
    Shape lid = Shape::HalfPlane(eye + Point{0, -2}, -side * 22, Box::Around(eye, 30, 30));
    Feature(c, Shape::Ellipse(eye + Point{0, 6}, 24, 17).Intersect(lid), 20, ink);
    // Using -side moves each pupil 6 pixels towards the nose, which gives a slightly cross-eyed
    // stare.
    c.Fill(Shape::Circle(eye + Point{-side * 6, 10}, 6), Rgba::Hex(0x140A20));
    // For the left eye at (140, 205) the brow runs from (104, 163) to (170, 185), so it drops 22
    // pixels on its way to the nose.
    Point outer = eye + Point{side * 36, -42}, inner = eye + Point{-side * 30, -20};
    Feature(c, Shape::Segment(outer, inner, 12), 12, ink);
  }
  // Lopsided crescent grin full of teeth.
  Point at{206, 236};
  // The circle taken away is larger and sits 26 higher, so only a crescent remains. Before the
  // turn, its lowest part runs from y 288 to 310, 22 pixels thick, and it thins to points at the
  // ends.
  Shape mouth = Shape::Circle(at, 74).Minus(Shape::Circle(at + Point{0, -26}, 78)).Rotated(-8, at);
  c.Glow(mouth, 8, ink, 1.1f);
  c.Fill(mouth, ink);
  Shape inside = mouth.Grown(-4);
  c.Fill(inside, palette::kWhite.WithAlpha(0.92f));
  // Nine gaps between the teeth, from x 142 to 270 in steps of 16, centred on the mouth's 206.
  // They get the mouth's own turn of -8 about `at` to stay in line with it, and are drawn overlong
  // because the intersection cuts them to fit.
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
  // These stars are not clipped to the screen: the one at x 320 reaches 338, past the screen's
  // edge at 326 and onto the casing.
  for (Point sparkle : {Point{96, 132}, Point{312, 140}, Point{320, 300}}) {
    Shape star = Shape::Star(sparkle, 4, 18, 4, -90);
    c.Glow(star, 5, ink, 1.2f);
    c.Fill(star, palette::kWhite);
  }
}

void GameOverFace(Canvas& c, Rgba ink) {
  for (Point eye : {kLeftEye, kRightEye}) {
    // The two strokes are joined into one shape first, so the cross glows once as a whole instead
    // of twice where they meet.
    Shape cross = Shape::Segment(eye + Point{-22, -22}, eye + Point{22, 22}, 11)
                      .Union(Shape::Segment(eye + Point{22, -22}, eye + Point{-22, 22}, 11));
    Feature(c, cross, 11, ink);
  }
  std::vector<Point> wave;
  // 25 points span x 148 to 252. A step of 0.785 is about an eighth of a turn, so the 24 steps
  // make three full waves and the line ends at the height where it began.
  for (int i = 0; i <= 24; ++i) {
    float x = 148 + static_cast<float>(i) * 104.0f / 24.0f;
    wave.push_back({x, 276 + 9 * std::sin(static_cast<float>(i) * 0.785f)});
  }
  Feature(c, Shape::Polyline(wave, 9), 9, ink);
  // Signal glitches across the screen.
  Shape screen = Shape::RoundedRect({200, 226}, 126, 102, 42);
  // A horizontal streak given by its centre height and its two ends.
  struct Bar {
    float y, x0, x1;
    Rgba color;
  };
  for (const Bar& b :
       {Bar{152, 90, 230, palette::kCyan}, Bar{238, 200, 320, palette::kRed}, Bar{318, 100, 180, palette::kCyan}}) {
    // Turns the ends into a centre and half width: 90 to 230 becomes x 160 with 70 to each side.
    // The clipping shape repeats the screen measurements in Head and has to change with them.
    c.Fill(Shape::RoundedRect({(b.x0 + b.x1) / 2, b.y}, (b.x1 - b.x0) / 2, 3, 1).Intersect(screen),
           b.color.WithAlpha(0.55f), Blend::Add);
  }
}

// The tutorial's faces: one per line, each a mix of eyes, mouth and a small
// sign of what the line is about, so the lesson reads on his screen too.
enum class Eyes { Round, Happy, Narrow, Wide, Wink, Side, Bored };
// A new value needs a case in DrawMouth, which has no fallback and would otherwise leave the face
// without a mouth.
enum class Mouth { Smile, Grin, Flat, Oh, Smirk, Teeth };
enum class Sign { None, Hello, Arrows, Laser, Wall, Hole, Coin, Shield, Bomb, Warning, Check, Flag };

// Filled by position in the table and in ZazFaceVariant, so reordering these fields means
// reordering every initialiser. The ink colours the head, eyes and mouth, while some signs bring a
// colour of their own.
struct TutorialLook {
  Rgba ink;
  Eyes eyes;
  Mouth mouth;
  Sign sign;
};

void DrawEyes(Canvas& c, Eyes eyes, Rgba ink) {
  for (float side : {-1.0f, 1.0f}) {
    const Point eye = side < 0 ? kLeftEye : kRightEye;
    Eyes kind = eyes;
    // A wink is not a shape of its own: the left eye becomes Round and the right one Happy. `kind`
    // is a copy made for each eye, so the choice for one does not carry over to the other.
    if (kind == Eyes::Wink) kind = side < 0 ? Eyes::Round : Eyes::Happy;
    switch (kind) {
      case Eyes::Round:
        Feature(c, Shape::RoundedRect(eye, 17, 28, 17), 30, ink);
        c.Fill(Shape::Circle(eye + Point{-5, -12}, 5), palette::kWhite);
        break;
      case Eyes::Happy:
        Feature(c, Shape::Arc(eye + Point{0, 14}, 26, 200, 340, 11), 11, ink);
        break;
      case Eyes::Narrow: {
        // The same lidded eye as in ViciousFace, without the pupil and with a slightly shorter,
        // thinner brow.
        Shape lid = Shape::HalfPlane(eye + Point{0, -2}, -side * 22, Box::Around(eye, 30, 30));
        Feature(c, Shape::Ellipse(eye + Point{0, 6}, 24, 17).Intersect(lid), 20, ink);
        Feature(c, Shape::Segment(eye + Point{side * 34, -40}, eye + Point{-side * 28, -22}, 10), 10, ink);
        break;
      }
      case Eyes::Wide:
        Feature(c, Shape::Circle(eye, 30).Outline(8), 8, ink);
        c.Fill(Shape::Circle(eye, 10), ink);
        break;
      case Eyes::Side:
        Feature(c, Shape::Circle(eye, 28).Outline(7), 7, ink);
        // The offset is not multiplied by `side`, so both pupils shift right and the eyes look the
        // same way.
        c.Fill(Shape::Circle(eye + Point{14, 4}, 11), ink);
        break;
      case Eyes::Bored: {
        Shape open =
            Shape::RoundedRect(eye, 24, 24, 20).Intersect(Shape::HalfPlane(eye, 180, Box::Around(eye, 30, 30)));
        Feature(c, open, 20, ink);
        // The lid line covers the straight cut through the eye and sticks out 4 pixels beyond it
        // at each end, 28 against 24.
        Feature(c, Shape::Segment(eye + Point{-28, 0}, eye + Point{28, 0}, 7), 7, ink);
        break;
      }
      // Never reached, as a wink has been replaced by Round or Happy above; it is listed to keep
      // the switch complete.
      case Eyes::Wink:
        break;
    }
  }
}

void DrawMouth(Canvas& c, Mouth mouth, Rgba ink) {
  switch (mouth) {
    case Mouth::Smile:
      Feature(c, Shape::Arc({200, 246}, 40, 35, 145, 10), 10, ink);
      break;
    case Mouth::Grin:
      OpenGrin(c, {200, 254}, 46, ink);
      break;
    case Mouth::Flat:
      Feature(c, Shape::Segment({168, 280}, {232, 280}, 9), 9, ink);
      break;
    case Mouth::Oh:
      Feature(c, Shape::Ellipse({200, 282}, 18, 22).Outline(8), 8, ink);
      break;
    case Mouth::Smirk:
      // An off-centre arc from 40 to 110 degrees is uneven: before the turn its right end is at
      // about y 267 and its left at about 279, which lifts one corner of the mouth.
      Feature(c, Shape::Arc({214, 240}, 42, 40, 110, 10).Rotated(-10, {214, 240}), 10, ink);
      break;
    case Mouth::Teeth: {
      Shape lips = Shape::RoundedRect({200, 280}, 46, 16, 10);
      Feature(c, lips.Outline(6), 6, ink);
      // Five bars at x 168, 184, 200, 216 and 232 split the lips, which span 154 to 246, into six
      // teeth of nearly equal width.
      for (int i = -2; i <= 2; ++i) {
        const float x = 200 + static_cast<float>(i) * 16;
        c.Fill(Shape::Segment({x, 266}, {x, 294}, 3).Intersect(lips), ink.WithAlpha(0.8f));
      }
      break;
    }
  }
}

// The sign glows in the screen's upper right corner.
void DrawSign(Canvas& c, Sign sign, Rgba ink) {
  // This point is 34 from the screen's right edge and 24 from its top, so signs have to stay about
  // that small. The round eye below starts at y 177, just under a sign reaching 24 down.
  const Point at{292, 148};
  // Laser, coin, shield, bomb, warning and check keep fixed colours whatever the face's ink; the
  // others follow the ink, apart from the flag's white squares and the hole's dark middle.
  switch (sign) {
    case Sign::None:
      break;
    case Sign::Hello:
      // Three arcs of radius 10, 19 and 28 around one point open to the upper right like spreading
      // waves.
      for (int i = 0; i < 3; ++i)
        Feature(c, Shape::Arc(at + Point{-14, 10}, 10.0f + 9.0f * static_cast<float>(i), -70, -10, 4), 4, ink);
      break;
    case Sign::Arrows:
      // Each arrowhead has its tip 24 from the centre and two base corners 12 out, 25 degrees to
      // either side, so it is about 13 long and 10 wide.
      for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const Point tip = at.Polar(angle, 24);
        Feature(c, Shape::Polygon({tip, at.Polar(angle + 25, 12), at.Polar(angle - 25, 12)}), 4, ink);
      }
      break;
    case Sign::Laser:
      Feature(c, Shape::Segment(at + Point{-26, 12}, at + Point{26, -12}, 5), 5, palette::kLaser);
      c.Fill(Shape::Star(at + Point{26, -12}, 4, 9, 3, -90), palette::kWhite);
      break;
    case Sign::Wall:
      Feature(c, Shape::RoundedRect(at, 22, 18, 3).Outline(4), 4, ink);
      Feature(c, Shape::Segment(at + Point{-22, 0}, at + Point{22, 0}, 3), 3, ink);
      Feature(c, Shape::Segment(at + Point{0, -18}, at + Point{0, 0}, 3), 3, ink);
      break;
    case Sign::Hole:
      // The fill has to come before the ring, or it would cover the ring's inner half.
      c.Fill(Shape::Ellipse(at, 24, 12), palette::kInk);
      Feature(c, Shape::Ellipse(at, 24, 12).Outline(4), 4, ink);
      break;
    case Sign::Coin:
      Feature(c, Shape::Circle(at, 20).Outline(5), 5, palette::kGold);
      Feature(c, ZGlyph(at, 18, 4), 4, palette::kGold);
      break;
    case Sign::Shield: {
      Shape shield = Shape::Polygon(
          {at + Point{-18, -20}, at + Point{18, -20}, at + Point{18, 2}, at + Point{0, 22}, at + Point{-18, 2}});
      Feature(c, shield.Outline(4), 4, palette::kLime);
      break;
    }
    case Sign::Bomb:
      Feature(c, Shape::Circle(at + Point{-4, 6}, 16).Outline(5), 5, palette::kOrange);
      Feature(c, Shape::Segment(at + Point{6, -8}, at + Point{16, -20}, 4), 4, palette::kOrange);
      c.Fill(Shape::Star(at + Point{18, -23}, 5, 8, 3, -90), palette::kWhite);
      break;
    case Sign::Warning:
      Feature(c, Shape::Segment(at + Point{0, -22}, at + Point{0, 6}, 7), 7, palette::kRed);
      c.Fill(Shape::Circle(at + Point{0, 20}, 5), palette::kRed);
      break;
    case Sign::Check:
      Feature(c, Shape::Polyline({at + Point{-20, 0}, at + Point{-6, 14}, at + Point{22, -16}}, 7), 7, palette::kLime);
      break;
    case Sign::Flag:
      Feature(c, Shape::Segment(at + Point{-16, 24}, at + Point{-16, -24}, 4), 4, ink);
      // Only squares whose row and column add up to an even number are drawn: columns 0 and 2
      // above, column 1 below. Squares of half size 5 at a spacing of 10 meet exactly at their
      // corners.
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
          if ((row + col) % 2 == 0)
            c.Fill(
                Shape::RoundedRect(
                    at + Point{-8 + 10.0f * static_cast<float>(col), -18 + 10.0f * static_cast<float>(row)}, 5, 5, 1),
                palette::kWhite);
      break;
  }
}

// One look a line, in the order of the tutorial's lines (data/voice.json):
// who he is, the simulation, moving, the laser and its test, then walls,
// holes, coins, shields, bombs and the last words.
const std::vector<TutorialLook>& TutorialLooks() {
  using palette::kCyan, palette::kLime, palette::kMagenta, palette::kGold, palette::kRed, palette::kViolet,
      palette::kOrange;
  // Built on the first call and kept, so the reference stays valid for the rest of the run.
  // Position is the only link to a line: an entry inserted in the middle shifts the face of every
  // later line.
  static const std::vector<TutorialLook> looks{
      {kCyan, Eyes::Round, Mouth::Smile, Sign::Hello},   {kViolet, Eyes::Happy, Mouth::Grin, Sign::None},
      {kMagenta, Eyes::Wink, Mouth::Smirk, Sign::None},  {kCyan, Eyes::Narrow, Mouth::Flat, Sign::Flag},
      {kLime, Eyes::Happy, Mouth::Smile, Sign::None},    {kCyan, Eyes::Side, Mouth::Smile, Sign::None},
      {kViolet, Eyes::Round, Mouth::Grin, Sign::Arrows}, {kCyan, Eyes::Bored, Mouth::Flat, Sign::Arrows},
      {kLime, Eyes::Wink, Mouth::Grin, Sign::Arrows},    {kMagenta, Eyes::Narrow, Mouth::Smirk, Sign::None},
      {kRed, Eyes::Wide, Mouth::Oh, Sign::Laser},        {kOrange, Eyes::Narrow, Mouth::Teeth, Sign::Laser},
      {kRed, Eyes::Wide, Mouth::Flat, Sign::Warning},    {kGold, Eyes::Happy, Mouth::Smirk, Sign::Check},
      {kLime, Eyes::Round, Mouth::Grin, Sign::Check},    {kCyan, Eyes::Side, Mouth::Smirk, Sign::Wall},
      {kViolet, Eyes::Narrow, Mouth::Teeth, Sign::Hole}, {kGold, Eyes::Wide, Mouth::Grin, Sign::Coin},
      {kLime, Eyes::Round, Mouth::Smile, Sign::Shield},  {kOrange, Eyes::Wide, Mouth::Oh, Sign::Bomb},
      {kMagenta, Eyes::Wink, Mouth::Teeth, Sign::Flag},
  };
  return looks;
}

// Every part gets the look's ink, and the sign goes last so it lies over the brows where they
// meet. The canvas must stay 400 by 400 to match the fixed coordinates.
Image FaceOf(const TutorialLook& look) {
  Canvas c(400, 400);
  Head(c, look.ink);
  DrawEyes(c, look.eyes, look.ink);
  DrawMouth(c, look.mouth, look.ink);
  DrawSign(c, look.sign, look.ink);
  return c.ToImage();
}

}  // namespace

// Taken from the table itself, so it follows any added look; valid indices for ZazTutorialFace run
// from 0 to one less.
int TutorialFaceCount() { return static_cast<int>(TutorialLooks().size()); }

// A second face for each mood, so a run of lines does not wear one look.
Image ZazFaceVariant(Mood mood) {
  switch (mood) {
    case Mood::Happy:
      return FaceOf({palette::kLime, Eyes::Side, Mouth::Smirk, Sign::Check});
    case Mood::Vicious:
      return FaceOf({palette::kMagenta, Eyes::Narrow, Mouth::Teeth, Sign::Laser});
    case Mood::Money:
      return FaceOf({palette::kGold, Eyes::Wide, Mouth::Grin, Sign::Coin});
    case Mood::GameOver:
      return FaceOf({palette::kRed, Eyes::Bored, Mouth::Flat, Sign::Warning});
    // Normal leaves the switch and shares the return below with any value outside the enum.
    case Mood::Normal:
      break;
  }
  return FaceOf({palette::kCyan, Eyes::Round, Mouth::Smile, Sign::None});
}

// An index out of range gives the nearest end of the table rather than a failure: -1 shows the
// first face and a too large one the last. This relies on the table not being empty.
Image ZazTutorialFace(int index) {
  const auto& looks = TutorialLooks();
  return FaceOf(looks[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(looks.size()) - 1))]);
}

// Follows the same order as FaceOf, head first. A value outside the enum would give a cyan head
// with an empty screen.
Image ZazFace(Mood mood) {
  Canvas c(400, 400);
  Rgba ink = InkOf(mood);
  Head(c, ink);
  switch (mood) {
    case Mood::Normal:
      NormalFace(c, ink);
      break;
    case Mood::Happy:
      HappyFace(c, ink);
      break;
    case Mood::Vicious:
      ViciousFace(c, ink);
      break;
    case Mood::Money:
      MoneyFace(c, ink);
      break;
    case Mood::GameOver:
      GameOverFace(c, ink);
      break;
  }
  return c.ToImage();
}

Image ZazBody() {
  Canvas c(480, 480);
  Point centre{240, 220};
  Rgba ink = palette::kCyan;
  // The halo: two broken arcs with tick marks, behind the shoulders.
  for (float from : {-60.0f, 120.0f}) Neon(c, Shape::Arc(centre, 214, from, from + 120, 6), 6, ink, 6, 1.0f);
  // A tick every 15 degrees, starting 10 pixels outside the arcs' radius of 214; every third one,
  // at multiples of 45 degrees, is twice as long.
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
  // The torso covers the foot of the neck, so the neck is filled before it. Its polygon runs down
  // to y 500, below the 480 canvas, which keeps the outline's bottom edge out of the picture.
  c.Glow(torso, 8, ink, 0.6f);
  c.Fill(torso, metal);
  c.Fill(torso.Outline(4), ink);
  Shape chest = Shape::Star({240, 426}, 6, 24, 0, 0);
  Neon(c, chest.Outline(5), 5, palette::kMagenta, 5, 1.0f);
  c.Fill(chest.Grown(-6), palette::kMagenta.WithAlpha(0.35f));
  // The figure is a projection: it fades out towards the bottom edge.
  c.Fill(Shape::RoundedRect({240, 450}, 240, 30, 0),
         Paint::Linear({0, 420}, {0, 480}, {{0, palette::kWhite.WithAlpha(0)}, {1, palette::kWhite}}), Blend::Erase);
  // The erase above has to stay the last step, as it only thins what is already drawn. It starts
  // at y 420, is half way at 450 and complete at 480.
  return c.ToImage();
}

// Uses ZazBody's canvas size and centre, so the two images line up when laid on each other. The
// radius of 232 takes in the halo's arcs and its short ticks, which end at 224 + 8.
Image ZazShadow() {
  Canvas c(480, 480);
  Point centre{240, 220};
  Shape disc = Shape::Circle(centre, 232);
  c.Glow(disc, 10, palette::kWhite, 1.0f);
  c.Fill(disc, palette::kWhite);
  return c.ToImage();
}

}  // namespace zaz::content::art
