#pragma once
// Where the painters' shapes go. Two kinds: RendererTarget hands them to the
// SDL renderer (what a GPU does well: scaling, turning, blending on the fly);
// SoftwareTarget composites the frame itself in memory from pictures scaled
// once to their size on screen, then gives the renderer one finished frame.
// Both take the same shapes in screen pixels (origin top left, y down) and
// agree on the look.

#include <SDL.h>

#include <cstddef>

#include "platform/sdl/Compositor.h"
#include "platform/sdl/Raster.h"

namespace zaz::sdl {

/// A picture as both targets need it: the renderer's texture and/or its
/// pixels in memory.
struct Picture {
  SDL_Texture* texture = nullptr;
  const Raster* pixels = nullptr;
  int width = 0;
  int height = 0;
  bool smooth = true;  ///< false: nearest pixel (the placeholder's checks)
};

class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  /// Starts a w x h frame filled with the opaque background.
  virtual void Begin(int w, int h, SDL_Color background) = 0;
  /// Hands the frame to the renderer (the software target's only copy).
  virtual void End() = 0;
  /// The whole picture onto a parallelogram: corners are where its top left,
  /// top right, bottom right and bottom left land. Tint multiplies colour and
  /// alpha.
  virtual void Quad(const Picture& p, const SDL_FPoint corners[4], SDL_Color tint, Blend blend) = 0;
  /// Upright copies of one picture with one tint (particle bursts).
  virtual void Copies(const Picture& p, const SDL_FRect* rects, size_t count, SDL_Color tint, Blend blend) = 0;
  /// The picture stretched over rect with its corners kept `screenBorder`
  /// pixels wide (`border` pixels of the picture).
  virtual void NineSlice(const Picture& p, int border, float screenBorder, const SDL_FRect& rect, SDL_Color tint) = 0;
  virtual void Fill(const SDL_FRect& rect, SDL_Color color) = 0;
  /// Untextured triangles with their colours blended across.
  virtual void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                         Blend blend) = 0;
};

}  // namespace zaz::sdl
