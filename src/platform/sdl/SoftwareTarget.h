#pragma once
// The frame composited in memory, for software renderers: SDL's own blits
// scale, tint and blend pixel by pixel in general-purpose loops, which a
// busy screen cannot afford. Here pictures come from RasterCache at their
// exact size on screen, so most shapes are one SIMD blend per row; the
// finished frame goes to the renderer as one unblended copy.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/DrawTarget.h"
#include "platform/sdl/RasterCache.h"

namespace zaz::sdl {

class SoftwareTarget final : public DrawTarget {
 public:
  explicit SoftwareTarget(SDL_Renderer* renderer) : renderer_(renderer) {}
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;
  ~SoftwareTarget() override;

  void Begin(int w, int h, SDL_Color background) override;
  void End() override;
  void Quad(const Picture& p, const SDL_FPoint corners[4], SDL_Color tint, Blend blend) override;
  void Copies(const Picture& p, const SDL_FRect* rects, size_t count, SDL_Color tint, Blend blend) override;
  void NineSlice(const Picture& p, int border, float screenBorder, const SDL_FRect& rect, SDL_Color tint) override;
  void Fill(const SDL_FRect& rect, SDL_Color color) override;
  void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount, Blend blend) override;

  const RasterCache& cache() const { return cache_; }
  size_t keptShapeCount() const { return shapes_.size(); }

 private:
  // Triangles drawn the same on two frames running (a beam standing still)
  // are kept as a picture, since blending it is far cheaper than shading
  // them again; moving ones are shaded straight into the frame.
  struct Shape {
    std::vector<SDL_Vertex> vertices;  ///< relative to the picture's top left
    std::vector<int> indices;
    Blend blend;
    Raster picture;
    uint64_t lastFrame;
  };
  void Upright(const Picture& p, const PixelRect& r, Orientation o, SDL_Color tint, Blend blend);
  void ForgetStaleShapes();

  SDL_Renderer* renderer_;
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  bool locked_ = false;
  FrameView view_;
  RasterCache cache_;
  uint64_t frameNumber_ = 0;
  std::unordered_map<uint64_t, Shape> shapes_;  // by hash of the relative geometry
  std::unordered_set<uint64_t> seenBefore_, seenNow_;
  std::vector<SDL_Vertex> relative_;
  size_t shapeBytes_ = 0;
};

}  // namespace zaz::sdl
