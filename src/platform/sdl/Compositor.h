#pragma once
// Pixel work of the software compositor: drawing premultiplied rasters,
// flat rectangles and colour-blended triangles into an opaque ARGB8888
// frame. Blending follows SDL's BLEND and ADD modes (straight-alpha colours,
// tints modulating colour and alpha), so both front ends agree on the look.
// Pixels are in when their centre is: neighbouring shapes never overlap.

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/Raster.h"

namespace zaz::sdl {

enum class Blend { Over, Add };

struct FrameView {
  uint32_t* pixels = nullptr;
  int pitch = 0;  ///< in pixels
  int width = 0;
  int height = 0;
  uint32_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
};

struct PixelRect {
  int x0, y0, x1, y1;  ///< x1, y1 past the end
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

/// The pixels whose centres lie inside the float rectangle.
PixelRect CoveredPixels(float left, float top, float right, float bottom);
bool Outside(const FrameView& f, const PixelRect& r);

void Clear(const FrameView& f, SDL_Color opaque);
/// The raster with its top left at (x, y), tinted (colour times tint, alpha
/// times tint alpha).
void Blit(const FrameView& f, const Raster& picture, int x, int y, SDL_Color tint, Blend blend);
void Fill(const FrameView& f, const PixelRect& r, SDL_Color color, Blend blend);
/// Untextured triangles, vertex colours blended across each one. With
/// `layer`, f is a transparent premultiplied picture to blit later (Over
/// keeps alpha; Add adds light only) instead of the opaque frame.
void FillTriangles(const FrameView& f, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                   Blend blend, bool layer = false);
/// The picture mapped onto the parallelogram with corner `origin` (the
/// picture's top left) and sides `u` (along the picture's x) and `v` (its y),
/// sampled bilinearly (nearest when not smooth).
void MapPicture(const FrameView& f, const Raster& picture, SDL_FPoint origin, SDL_FPoint u, SDL_FPoint v,
                SDL_Color tint, Blend blend, bool smooth);

}  // namespace zaz::sdl
