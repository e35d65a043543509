#pragma once
// A fingerprint of everything the front end would draw: when two frames give
// the same one, the picture on screen is already right and drawing it again
// is wasted work (a still menu or panel then costs next to nothing).

#include <cstdint>

#include "engine/Scene.h"

namespace zaz::sdl {

/// Hashes, for every object active in the hierarchy, its world placement and
/// the state of each component that draws (sprites, lines, particles, texts,
/// images, rectangles, fields, cameras).
uint64_t DrawSignature(const Scene& scene);

}  // namespace zaz::sdl
