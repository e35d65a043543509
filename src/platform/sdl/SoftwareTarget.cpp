/*
 * Composites a frame on the CPU into a locked streaming texture, which End copies to the renderer.
 * Begin must come first: it sets view_, and while view_ is empty the drawing methods do nothing.
 * Upright pictures become plain blits of scaled copies from cache_, while turned or tilted ones
 * are mapped from a copy near their screen size. Triangle meshes that come back unchanged in the
 * next frame are shaded once into a kept picture, under a byte budget, and dropped after a frame
 * without use.
 */
#include "platform/sdl/SoftwareTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zaz::sdl {

namespace {
constexpr float kAlignedEpsilon = 0.01f;  // pixels
// Larger upright pictures are sampled on the fly rather than kept scaled.
constexpr long kLargestKept = 2048L * 2048L;

constexpr size_t kShapeBudget = size_t{32} << 20;  // bytes of kept shapes

float Length(SDL_FPoint v) { return std::hypot(v.x, v.y); }

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}

// Hashes the exact bits of positions and colours, then the indices in order. Texture coordinates
// are left out, since Triangles is given no picture to sample.
uint64_t HashOf(const std::vector<SDL_Vertex>& v, const int* idx, int n, Blend blend) {
  uint64_t h = Mix(static_cast<uint64_t>(blend), static_cast<uint64_t>(n));
  for (const SDL_Vertex& p : v) {
    uint32_t x, y, c;
    std::memcpy(&x, &p.position.x, 4);
    std::memcpy(&y, &p.position.y, 4);
    std::memcpy(&c, &p.color, 4);
    h = Mix(Mix(h, uint64_t{x} << 32 | y), c);
  }
  for (int i = 0; i < n; ++i) h = Mix(h, static_cast<uint32_t>(idx[i]));
  return h;
}

// The full comparison behind the hash: two different meshes may share a key, and this keeps one
// from being drawn as the other.
bool SameGeometry(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y ||
        std::memcmp(&a[i].color, &b[i].color, sizeof(SDL_Color)) != 0)
      return false;
  return true;
}
}  // namespace

SoftwareTarget::~SoftwareTarget() {
  if (locked_) SDL_UnlockTexture(frame_);
  if (frame_) SDL_DestroyTexture(frame_);
}

// view_ is emptied first, so each early return leaves a frame in which drawing is a no-op.
void SoftwareTarget::Begin(int w, int h, SDL_Color background) {
  view_ = {};
  ++frameNumber_;
  ForgetStaleShapes();
  if (w <= 0 || h <= 0) return;
  if (!frame_ || w != frameW_ || h != frameH_) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    frameW_ = w;
    frameH_ = h;
    if (!frame_) return;
    // The finished frame replaces what the renderer held instead of blending with it.
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (!frame_ || SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) return;
  locked_ = true;
  // SDL gives the pitch in bytes and may pad rows; the view counts in pixels, so 7680 bytes become
  // a stride of 1920.
  view_ = {static_cast<uint32_t*>(pixels), pitch / 4, w, h};
  // A locked streaming texture need not hold the last frame's pixels, so the whole view has to be
  // written anew.
  Clear(view_, background);
}

void SoftwareTarget::End() {
  if (!locked_) return;
  SDL_UnlockTexture(frame_);
  locked_ = false;
  const SDL_Rect all{0, 0, frameW_, frameH_};
  SDL_RenderCopy(renderer_, frame_, &all, &all);
  // The pixel pointer is no longer valid once the texture is unlocked.
  view_ = {};
}

void SoftwareTarget::Upright(const Picture& p, const PixelRect& r, Orientation o, SDL_Color tint, Blend blend) {
  if (Outside(view_, r) || tint.a == 0) return;
  const int w = r.x1 - r.x0, h = r.y1 - r.y0;
  if (static_cast<long>(w) * h > kLargestKept) {
    // Huge on screen: map it straight from the source instead.
    const float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
    const float x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
    SDL_FPoint origin{x0, y0}, u{x1 - x0, 0}, v{0, y1 - y0};
    // The swap comes before the reversals because those refer to the picture's own axes, wherever
    // they now lie on screen.
    if (o.transposed) std::swap(u, v);
    // Reversing starts from the far end and walks back: for x from 10 to 50, the origin moves to
    // 50 and u turns from 40 to -40.
    if (o.reverseU) {
      origin.x += u.x;
      origin.y += u.y;
      u = {-u.x, -u.y};
    }
    if (o.reverseV) {
      origin.x += v.x;
      origin.y += v.y;
      v = {-v.x, -v.y};
    }
    MapPicture(view_, *p.pixels, origin, u, v, tint, blend, p.smooth);
    return;
  }
  Blit(view_, cache_.Oriented(*p.pixels, w, h, o, p.smooth), r.x0, r.y0, tint, blend);
}

// Corner 0 is the picture's origin, corner 1 lies along its x axis and corner 3 along its y axis.
// Edges within a hundredth of a pixel of the screen axes take the cheaper upright path: u = (-40,
// 0) with v = (0, 30) is a mirrored picture.
void SoftwareTarget::Quad(const Picture& p, const SDL_FPoint c[4], SDL_Color tint, Blend blend) {
  if (!p.pixels || p.pixels->empty() || !view_.pixels) return;
  const SDL_FPoint u{c[1].x - c[0].x, c[1].y - c[0].y}, v{c[3].x - c[0].x, c[3].y - c[0].y};
  const float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const float top = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), bottom = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  const PixelRect box = CoveredPixels(left, top, right, bottom);
  if (std::fabs(u.y) < kAlignedEpsilon && std::fabs(v.x) < kAlignedEpsilon) {
    Upright(p, box, {false, u.x < 0, v.y < 0}, tint, blend);
    return;
  }
  if (std::fabs(u.x) < kAlignedEpsilon && std::fabs(v.y) < kAlignedEpsilon) {
    Upright(p, box, {true, u.y < 0, v.x < 0}, tint, blend);  // a quarter turn
    return;
  }
  if (Outside(view_, {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}) || tint.a == 0) return;
  // Turned or tilted: sample a copy near its size on screen, so bilinear
  // sampling neither skips source pixels nor blurs.
  const Raster& src = *p.pixels;
  // Sizes stay between 1 and the source's own, so the copy is never enlarged: a 400 pixel side
  // shown 100.4 long is sampled from 100 pixels, shown 900 long from all 400. The clamp needs a
  // non-empty source, which was checked on entry.
  const int sw = std::clamp(static_cast<int>(std::lround(Length(u))), 1, src.width);
  const int sh = std::clamp(static_cast<int>(std::lround(Length(v))), 1, src.height);
  const Raster& picture = (sw == src.width && sh == src.height) ? src : cache_.Oriented(src, sw, sh, {}, p.smooth);
  MapPicture(view_, picture, c[0], u, v, tint, blend, p.smooth);
}

void SoftwareTarget::Copies(const Picture& p, const SDL_FRect* rects, size_t count, SDL_Color tint, Blend blend) {
  if (!p.pixels || p.pixels->empty() || !view_.pixels) return;
  for (size_t i = 0; i < count; ++i) {
    const SDL_FRect& r = rects[i];
    Upright(p, CoveredPixels(r.x, r.y, r.x + r.w, r.y + r.h), {}, tint, blend);
  }
}

void SoftwareTarget::NineSlice(const Picture& p, int border, float screenBorder, const SDL_FRect& rect,
                               SDL_Color tint) {
  if (!p.pixels || p.pixels->empty() || !view_.pixels || tint.a == 0) return;
  const PixelRect r = CoveredPixels(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
  if (Outside(view_, r)) return;
  // Corners take at most half of either side: a border of 20 on a 30 x 100 rectangle becomes 15. A
  // negative border counts as 0.
  const float d = std::min({screenBorder, rect.w * 0.5f, rect.h * 0.5f});
  const int corner = static_cast<int>(std::lround(std::max(d, 0.0f)));
  Blit(view_, cache_.NineSliced(*p.pixels, border, corner, r.x1 - r.x0, r.y1 - r.y0, p.smooth), r.x0, r.y0, tint,
       Blend::Over);
}

void SoftwareTarget::Fill(const SDL_FRect& rect, SDL_Color color) {
  if (!view_.pixels) return;
  // The qualifier is needed: a plain Fill would find this class's own method, not the free
  // function.
  sdl::Fill(view_, CoveredPixels(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h), color, Blend::Over);
}

// Relies on Begin having advanced frameNumber_. Last frame's first sightings become seenBefore_,
// and a shape last drawn in frame 7 survives the start of frame 8 but goes at frame 9.
void SoftwareTarget::ForgetStaleShapes() {
  std::swap(seenBefore_, seenNow_);
  seenNow_.clear();
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    if (it->second.lastFrame + 1 < frameNumber_) {
      shapeBytes_ -= it->second.picture.bytes();
      it = shapes_.erase(it);
    } else {
      ++it;
    }
  }
}

void SoftwareTarget::Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                               Blend blend) {
  if (!view_.pixels || vertexCount <= 0 || indexCount < 3) return;
  float left = vertices[0].position.x, right = left, top = vertices[0].position.y, bottom = top;
  for (int i = 1; i < vertexCount; ++i) {
    left = std::min(left, vertices[i].position.x);
    right = std::max(right, vertices[i].position.x);
    top = std::min(top, vertices[i].position.y);
    bottom = std::max(bottom, vertices[i].position.y);
  }
  // The visible part of the pixels the triangles may touch.
  auto cell = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e7f, 1e7f))); };
  // The right and bottom bounds are exclusive: a right edge at 12.3 lies in pixel 12, so the box
  // ends at 13.
  const PixelRect box{std::max(cell(left), 0), std::max(cell(top), 0), std::min(cell(right) + 1, view_.width),
                      std::min(cell(bottom) + 1, view_.height)};
  if (box.empty()) return;
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  if (static_cast<long>(w) * h > kLargestKept) {
    FillTriangles(view_, vertices, vertexCount, indices, indexCount, blend);
    return;
  }
  relative_.assign(vertices, vertices + vertexCount);
  // A kept picture has its own origin at the box's corner, so a vertex at 100.25 in a box starting
  // at 100 becomes 0.25.
  for (SDL_Vertex& v : relative_) {
    v.position.x -= static_cast<float>(box.x0);
    v.position.y -= static_cast<float>(box.y0);
  }
  const uint64_t key = HashOf(relative_, indices, indexCount, blend);
  auto it = shapes_.find(key);
  if (it != shapes_.end() && it->second.blend == blend && SameGeometry(it->second.vertices, relative_) &&
      std::equal(indices, indices + indexCount, it->second.indices.begin(), it->second.indices.end())) {
    it->second.lastFrame = frameNumber_;
    Blit(view_, it->second.picture, box.x0, box.y0, {255, 255, 255, 255}, blend);
    return;
  }
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  // A first sighting is drawn directly, so meshes that change every frame do not fill the store.
  // So is one that would exceed the budget; a 512 x 512 box takes 1 MiB of the 32. Its key is
  // noted either way, which lets it try again next frame.
  if (!seenBefore_.count(key) || shapeBytes_ + bytes > kShapeBudget) {
    seenNow_.insert(key);
    FillTriangles(view_, vertices, vertexCount, indices, indexCount, blend);
    return;
  }
  // Second frame in a row: shade it once into a picture of its own and keep it.
  Shape s{relative_, std::vector<int>(indices, indices + indexCount), blend, {}, frameNumber_};
  s.picture.width = w;
  s.picture.height = h;
  // Starts fully transparent, so pixels that no triangle covers add nothing when the picture is
  // blitted.
  s.picture.px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const FrameView layer{s.picture.px.data(), w, w, h};
  FillTriangles(layer, s.vertices.data(), vertexCount, indices, indexCount, blend, true);
  Blit(view_, s.picture, box.x0, box.y0, {255, 255, 255, 255}, blend);
  // An entry still under this key failed the comparison above. It makes way first, and its bytes
  // are given back so that shapeBytes_ stays the sum of what is kept.
  if (it != shapes_.end()) {
    shapeBytes_ -= it->second.picture.bytes();
    shapes_.erase(it);
  }
  shapeBytes_ += bytes;
  shapes_.emplace(key, std::move(s));
}

}  // namespace zaz::sdl
