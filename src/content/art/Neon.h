#pragma once
// Drawing moves the pictures share: neon lines, curves, the tile's panel.

#include <vector>

#include "content/Canvas.h"

namespace zaz::content::art {

/// A lit band: halo underneath, the colour, then a paler core.
void Neon(Canvas& canvas, const Shape& band, float thickness, Rgba color, float glowRadius, float glowStrength = 1);
/// Points along a quadratic curve, both ends included.
std::vector<Point> Curve(Point from, Point control, Point to, int steps);
/// The rounded square every tile-sized picture is built on.
Shape TilePanel(float size, float inset);
/// The shield emblem's outline, centred, `size` pixels tall.
Shape ShieldShape(Point centre, float size);
/// The "Z" of the coin and of Zaz's money eyes, `size` pixels tall.
Shape ZGlyph(Point centre, float size, float stroke);

}  // namespace zaz::content::art
