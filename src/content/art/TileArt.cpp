// Tiles: the light basic face (tinted by the board's checkerboard colours),
// its neon outline, the two kinds of wall and the danger marker.

#include <cmath>

#include "content/art/Neon.h"
#include "content/art/Painters.h"
#include "content/art/Palette.h"

namespace zaz::content::art {

namespace {

// Changing this alone doesn't rescale the tiles: the bricks, cracks, warning sign and several
// gradients below use fixed coordinates for a 300 px picture.
constexpr float kSize = 300;
constexpr float kInset = 10;  // leaves a dark seam between neighbours
constexpr Point kCentre{kSize / 2, kSize / 2};

// Short L marks in the four corners, the "simulation grid" accent.
Shape CornerMarks(float inset, float length, float thickness) {
  // Near and far lines of the marks, the same distance from opposite edges: an inset of 52 gives
  // 52 and 248.
  float a = inset, b = kSize - inset;
  Shape marks = Shape::Polyline({{a, a + length}, {a, a}, {a + length, a}}, thickness);
  marks = marks.Union(Shape::Polyline({{b - length, a}, {b, a}, {b, a + length}}, thickness));
  marks = marks.Union(Shape::Polyline({{b, b - length}, {b, b}, {b - length, b}}, thickness));
  return marks.Union(Shape::Polyline({{a + length, b}, {a, b}, {a, b - length}}, thickness));
}

Shape Bolt(Point at) { return Shape::Circle(at, 9); }

void Bolts(Canvas& c, float inset, Rgba rim) {
  for (Point p : {Point{inset, inset}, Point{kSize - inset, inset}, Point{kSize - inset, kSize - inset},
                  Point{inset, kSize - inset}}) {
    // A socket 2 px wider than the bolt goes down first and shows as a dark ring around it.
    c.Fill(Bolt(p).Grown(2), palette::kInk.WithAlpha(0.6f));
    // Gradient centre moved up and left by 3 px, so the bolt looks lit from that side.
    c.Fill(Bolt(p), Paint::Radial(p + Point{-3, -3}, 12, {{0, rim.Shade(0.6f)}, {1, rim.Shade(-0.35f)}}));
    c.Fill(Shape::Segment(p + Point{-5, 0}, p + Point{5, 0}, 2.5f).Rotated(45, p), palette::kInk.WithAlpha(0.7f));
  }
}

// The raised block shared by both walls: a dark slab, a lit rim, a
// lighter top face.
void WallSlab(Canvas& c, Rgba top, Rgba bottom, Rgba neon) {
  // The slab starts 10 px in and the face 30 px in, which leaves a 20 px ring of darker slab for
  // the neon rim. The face must come after the slab or it would be covered.
  Shape slab = TilePanel(kSize, kInset);
  c.Fill(slab, Paint::Linear({0, kInset}, {0, kSize - kInset}, {{0, top.Shade(-0.25f)}, {1, bottom.Shade(-0.45f)}}));
  Shape face = TilePanel(kSize, 30);
  c.Fill(face, Paint::Linear({0, 30}, {0, kSize - 30}, {{0, top}, {1, bottom}}));
  // Bevel: light from the top, shade at the bottom.
  c.Fill(face.Outline(3),
         Paint::Linear({0, 30}, {0, kSize - 30},
                       {{0, top.Shade(0.45f)}, {0.5f, top.WithAlpha(0.3f)}, {1, bottom.Shade(-0.5f)}}));
  // Atop paints only where the slab already has coverage, so the glow doesn't spill into the
  // transparent seam around the tile.
  c.Glow(slab.Outline(5), 5, neon, 1.0f, Blend::Atop);
  c.Fill(slab.Grown(-3).Outline(4), neon);
  c.Fill(slab.Grown(-3).Outline(1.5f), neon.Shade(0.7f));
}

}  // namespace

Image TileBasic() {
  Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
  Shape panel = TilePanel(kSize, kInset);
  // Kept to near-white greys so that the board's tint decides the colour and these shades only add
  // relief.
  c.Fill(panel, Paint::Linear({0, kInset}, {0, kSize - kInset},
                              {{0, Rgba::Hex(0xFFFFFF)}, {0.55f, Rgba::Hex(0xF1F3F7)}, {1, Rgba::Hex(0xD3D8E2)}}));
  // A shallow inner plate reads as a bevel once tinted.
  Shape plate = TilePanel(kSize, 34);
  // The darker, 3 px larger plate shows as a thin line around the one drawn over it.
  c.Fill(plate.Grown(3), Rgba::Hex(0xC2C9D5).WithAlpha(0.7f));
  // Runs the other way from the panel, darker at the top and lighter at the bottom, which makes
  // the plate look set in.
  c.Fill(plate, Paint::Linear({0, 34}, {0, kSize - 34}, {{0, Rgba::Hex(0xE6E9EF)}, {1, Rgba::Hex(0xF7F8FB)}}));
  // Fully transparent down to y = 200, so the edge darkens only along the lower part of the tile.
  c.Fill(
      panel.Grown(-1.5f).Outline(3),
      Paint::Linear({0, 200}, {0, kSize - kInset}, {{0, Rgba::Hex(0xAEB6C4).WithAlpha(0)}, {1, Rgba::Hex(0xAEB6C4)}}));
  c.Fill(CornerMarks(52, 26, 5), Rgba::Hex(0xB4BCCA));
  c.Fill(Shape::Circle(kCentre, 5), Rgba::Hex(0xC7CDD8));
  return c.ToImage();
}

Image TileOutline() {
  Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
  Shape edge = TilePanel(kSize, kInset + 3).Outline(4);
  c.Glow(edge, 5, palette::kCyan, 1.3f);
  c.Fill(edge, palette::kCyan);
  c.Fill(edge.Grown(-1.2f), palette::kCyan.Shade(0.6f));
  // Brighter corners, drawn along the rounded corners themselves.
  float r = kSize * 0.1f, near = kInset + 3 + r, far = kSize - near;
  // One quarter turn per corner, clockwise from +x with y down: 180 to 270 is the upper left.
  Shape corners = Shape::Arc({near, near}, r, 180, 270, 7)
                      .Union(Shape::Arc({far, near}, r, 270, 360, 7))
                      .Union(Shape::Arc({far, far}, r, 0, 90, 7))
                      .Union(Shape::Arc({near, far}, r, 90, 180, 7));
  c.Glow(corners, 5, palette::kCyan, 0.8f);
  c.Fill(corners, palette::kCyan.Shade(0.5f));
  return c.ToImage();
}

Image TileWall() {
  Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
  Rgba top = Rgba::Hex(0x4B3A8E), bottom = Rgba::Hex(0x2A1F5A);
  WallSlab(c, top, bottom, palette::kMagenta);
  Shape face = TilePanel(kSize, 30);
  // Hazard hatching says "solid, do not pass".
  Shape hatch = Shape::Stripes(face.box(), 34, 11, 45).Intersect(TilePanel(kSize, 58));
  // Low alpha keeps the hatching behind the core and rim in strength; it was clipped to a plate 58
  // px in, clear of the face's edge.
  c.Fill(hatch, palette::kMagenta.WithAlpha(0.22f));
  c.Fill(TilePanel(kSize, 58).Outline(3), palette::kMagenta.WithAlpha(0.45f));
  Shape core = Shape::RoundedRect(kCentre, 34, 34, 8);
  c.Glow(core, 8, palette::kMagenta, 0.9f);
  // The stops at 116 and 184 are the core's top and bottom, 150 minus and plus 34.
  c.Fill(core, Paint::Linear({0, 116}, {0, 184}, {{0, Rgba::Hex(0x3A2C72)}, {1, Rgba::Hex(0x21184A)}}));
  c.Fill(core.Outline(5), palette::kMagenta);
  c.Fill(core.Outline(1.8f), palette::kMagenta.Shade(0.7f));
  c.Fill(Shape::RoundedRect(kCentre, 12, 12, 3), palette::kMagenta.Shade(0.45f));
  // Last, because the sockets reach from 39 to 61 and so overlap the corners of the hatched plate
  // at 58.
  Bolts(c, 50, Rgba::Hex(0x9C8BD9));
  return c.ToImage();
}

Image TileBreakable() {
  Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
  Rgba top = Rgba::Hex(0x8A5426), bottom = Rgba::Hex(0x4E2A12);
  WallSlab(c, top, bottom, palette::kOrange);
  // Bricks, offset every other row.
  Shape face = TilePanel(kSize, 30);
  Rgba mortar = Rgba::Hex(0x2B160A).WithAlpha(0.75f);
  for (int row = 0; row < 4; ++row) {
    // Lower joint of the row. Four rows of 60 fill the face from 30 to 270, giving 90, 150, 210
    // and 270; the last is the face's own edge, so no line is drawn for it.
    float y = 30 + 60.0f * static_cast<float>(row) + 60;
    if (row < 3) c.Fill(Shape::Segment({30, y}, {kSize - 30, y}, 5).Intersect(face), mortar);
    // Half of the 80 px brick length. Even rows get upright joints at 70, 150 and 230, odd rows at
    // 110 and 190.
    float shift = row % 2 == 0 ? 0 : 40;
    for (float x = 70 + shift; x < kSize - 40; x += 80) {
      c.Fill(Shape::Segment({x, y - 60}, {x, y}, 5).Intersect(face), mortar);
    }
  }
  // Cracks glow from the heat inside.
  std::vector<std::vector<Point>> cracks{
      {{150, 150}, {128, 118}, {134, 92}, {108, 60}},
      {{150, 150}, {186, 132}, {206, 140}, {244, 112}},
      {{150, 150}, {162, 188}, {146, 214}, {160, 246}},
      {{150, 150}, {116, 164}, {94, 158}, {62, 182}},
      {{186, 132}, {192, 104}},
      {{146, 214}, {120, 226}},
  };
  // The first four cracks start at the centre; the last two branch from points on the second and
  // third, so moving those points means moving the branches too. Widths fall from 7 to 6 to 4.5
  // toward the branches.
  Shape crackLines = Shape::Polyline(cracks[0], 7);
  for (size_t i = 1; i < cracks.size(); ++i)
    crackLines = crackLines.Union(Shape::Polyline(cracks[i], i < 4 ? 6.0f : 4.5f));
  // Clipped before the dark edge and the neon are made from it, so both follow the trimmed lines.
  crackLines = crackLines.Intersect(face);
  // Laid under the neon and 3 px wider, this charred edge separates the glow from the brick.
  c.Fill(crackLines.Grown(3), Rgba::Hex(0x1A0C04).WithAlpha(0.85f));
  Neon(c, crackLines, 6, palette::kOrange, 6, 1.1f);
  c.Fill(Shape::Star(kCentre, 6, 20, 8, -80), palette::kGold);
  c.Glow(Shape::Circle(kCentre, 10), 10, palette::kGold, 1.0f, Blend::Add);
  return c.ToImage();
}

Image TileDanger() {
  Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
  Shape panel = TilePanel(kSize, 16);
  // Mostly transparent, so whatever the marker is drawn over still shows through.
  c.Fill(panel, palette::kRed.WithAlpha(0.22f));
  // Stripes stop 10 px inside the panel, leaving room for the neon border.
  Shape stripes = Shape::Stripes(panel.box(), 48, 20, 45).Intersect(panel.Grown(-10));
  c.Fill(stripes, palette::kOrange.WithAlpha(0.42f));
  Shape edge = panel.Outline(8);
  Neon(c, edge, 8, palette::kRed, 7, 1.3f);
  // Warning sign in the middle.
  Shape sign = Shape::Star({kCentre.x, kCentre.y + 10}, 3, 78, 0, -90).Grown(10);
  c.Glow(sign, 10, palette::kRed, 1.2f);
  c.Fill(sign, Paint::Linear({0, 60}, {0, 230}, {{0, palette::kGold}, {1, palette::kOrange}}));
  c.Fill(sign.Outline(6), palette::kRed.Shade(-0.1f));
  Rgba ink = Rgba::Hex(0x2A0610);
  // The stroke's line ends at y = 168 and the dot's top is at 186, so the two read as an
  // exclamation mark.
  c.Fill(Shape::Segment({kCentre.x, 112}, {kCentre.x, 168}, 18), ink);
  c.Fill(Shape::Circle({kCentre.x, 196}, 10), ink);
  return c.ToImage();
}

}  // namespace zaz::content::art
