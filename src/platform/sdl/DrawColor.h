#pragma once
// Engine colours (floats, straight alpha) as SDL's 8-bit colours.

#include <SDL.h>

#include <cmath>

#include "engine/Math.h"

namespace zaz::sdl {

inline Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
inline SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
inline Color Tinted(Color c, float rgb, float alpha = 1) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * alpha}; }
inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace zaz::sdl
