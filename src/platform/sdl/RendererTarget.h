#pragma once
// Shapes drawn by the SDL renderer itself: upright and mirrored pictures as
// copies, turned or tilted ones as textured triangles.

#include <vector>

#include "platform/sdl/DrawTarget.h"

namespace zaz::sdl {

class RendererTarget final : public DrawTarget {
 public:
  explicit RendererTarget(SDL_Renderer* renderer) : renderer_(renderer) {}
  void Begin(int w, int h, SDL_Color background) override;
  void End() override {}
  void Quad(const Picture& p, const SDL_FPoint corners[4], SDL_Color tint, Blend blend) override;
  void Copies(const Picture& p, const SDL_FRect* rects, size_t count, SDL_Color tint, Blend blend) override;
  void NineSlice(const Picture& p, int border, float screenBorder, const SDL_FRect& rect, SDL_Color tint) override;
  void Fill(const SDL_FRect& rect, SDL_Color color) override;
  void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount, Blend blend) override;

 private:
  SDL_Renderer* renderer_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace zaz::sdl
