/*
 * Draws pictures, fills and triangles through an SDL renderer. Begin paints the background, then
 * the other calls draw over it in call order. Draw colour, blend modes and texture tints are state
 * that lives on in SDL between calls, so each method sets what it relies on. Pictures go out as
 * plain copies where possible and as textured triangles otherwise; those without a texture are
 * skipped.
 */
#include "platform/sdl/RendererTarget.h"

#include <algorithm>
#include <cmath>

namespace zaz::sdl {

namespace {
constexpr float kAlignedEpsilon = 0.01f;  // pixels

SDL_BlendMode ModeOf(Blend b) { return b == Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

void Tint(SDL_Texture* t, SDL_Color c) {
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
}
}  // namespace

void RendererTarget::Begin(int w, int h, SDL_Color bg) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  // A viewport over the whole target (no letterbox bars) and no narrower
  // clip is cleared, which renderers do without shading a pixel; the same
  // opaque colour either way.
  SDL_Rect viewport;
  int outW = 0, outH = 0;
  // Stands for "no clip": unless a clip is enabled, this full rectangle passes the clipAll test.
  SDL_Rect clip{0, 0, w, h};
  SDL_RenderGetViewport(renderer_, &viewport);
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipAll = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= w && clip.y + clip.h >= h;
  // SDL's clear ignores viewport and clip and covers the whole target, so it may replace the fill
  // only when both span all of it. With letterbox bars it would paint over them.
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0 && viewport.x == 0 && viewport.y == 0 &&
      viewport.w == w && viewport.h == h && w == outW && h == outH && clipAll) {
    SDL_RenderClear(renderer_);
    return;
  }
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderFillRect(renderer_, &all);
}

void RendererTarget::Quad(const Picture& p, const SDL_FPoint c[4], SDL_Color tint, Blend blend) {
  if (!p.texture) return;
  SDL_SetTextureBlendMode(p.texture, ModeOf(blend));
  // Corners run top left, top right, bottom right, bottom left as seen in the texture. Only three
  // are compared, so the fourth is taken to complete a parallelogram.
  const bool aligned = std::fabs(c[0].y - c[1].y) < kAlignedEpsilon && std::fabs(c[0].x - c[3].x) < kAlignedEpsilon;
  if (aligned) {
    // Upright or mirrored quads go through the plain copy, which renderers
    // do faster than triangles.
    const SDL_FRect dst{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::fabs(c[1].x - c[0].x),
                        std::fabs(c[3].y - c[0].y)};
    // The copy needs a positive size, so mirroring moves into the flip flags: c[0].x = 50 and
    // c[1].x = 10 give x = 10, width 40, flipped horizontally.
    const int flip = (c[1].x < c[0].x ? SDL_FLIP_HORIZONTAL : 0) | (c[3].y < c[0].y ? SDL_FLIP_VERTICAL : 0);
    Tint(p.texture, tint);
    SDL_RenderCopyExF(renderer_, p.texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // Here the tint travels in the vertices, so the texture's own modulation goes back to white.
  Tint(p.texture, {255, 255, 255, 255});
  const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {c[i], tint, uv[i]};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, p.texture, v, 4, idx, 6);
}

// Gathers all rectangles into one geometry call instead of one draw each. The vertex and index
// buffers are members, so their capacity is reused by later calls.
void RendererTarget::Copies(const Picture& p, const SDL_FRect* rects, size_t count, SDL_Color tint, Blend blend) {
  if (!p.texture || count == 0) return;
  vertices_.clear();
  indices_.clear();
  for (size_t i = 0; i < count; ++i) {
    const SDL_FRect& r = rects[i];
    // Each rectangle adds four vertices, so the second has base 4 and indices 4, 5, 6, 4, 6, 7.
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({{r.x, r.y}, tint, {0, 0}});
    vertices_.push_back({{r.x + r.w, r.y}, tint, {1, 0}});
    vertices_.push_back({{r.x + r.w, r.y + r.h}, tint, {1, 1}});
    vertices_.push_back({{r.x, r.y + r.h}, tint, {0, 1}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  }
  Tint(p.texture, {255, 255, 255, 255});
  SDL_SetTextureBlendMode(p.texture, ModeOf(blend));
  SDL_RenderGeometry(renderer_, p.texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
}

void RendererTarget::NineSlice(const Picture& p, int border, float screenBorder, const SDL_FRect& rect,
                               SDL_Color tint) {
  if (!p.texture) return;
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  Tint(p.texture, tint);
  const int tw = p.width, th = p.height;
  // Keeps opposite corners from overlapping on small rectangles: a border of 16 on a width of 20
  // becomes 10, and the empty middle column is skipped below.
  const float d = std::min({screenBorder, rect.w * 0.5f, rect.h * 0.5f});
  const int sx[4] = {0, border, tw - border, tw};
  const int sy[4] = {0, border, th - border, th};
  const float dx[4] = {rect.x, rect.x + d, rect.x + rect.w - d, rect.x + rect.w};
  const float dy[4] = {rect.y, rect.y + d, rect.y + rect.h - d, rect.y + rect.h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      const SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      SDL_RenderCopyF(renderer_, p.texture, &src, &dst);
    }
}

void RendererTarget::Fill(const SDL_FRect& rect, SDL_Color c) {
  // Begin leaves the draw blend mode at NONE, with which a translucent fill would overwrite what
  // lies beneath.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &rect);
}

void RendererTarget::Triangles(const SDL_Vertex* v, int nv, const int* idx, int ni, Blend blend) {
  // With no texture, the blend comes from the renderer's draw mode and the colour from the
  // vertices.
  SDL_SetRenderDrawBlendMode(renderer_, ModeOf(blend));
  SDL_RenderGeometry(renderer_, nullptr, v, nv, idx, ni);
}

}  // namespace zaz::sdl
