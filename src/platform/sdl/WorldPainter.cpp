#include "platform/sdl/WorldPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "platform/sdl/DrawColor.h"
#include "platform/sdl/DrawTarget.h"
#include "platform/sdl/TextureCache.h"

namespace zaz::sdl {

namespace {
constexpr float kGlowWidth = 2.6f;  // glow quad width, relative to the beam
constexpr float kGlowAlpha = 0.6f;  // glow opacity, relative to the beam

SDL_FPoint Add(SDL_FPoint a, float x, float y) { return {a.x + x, a.y + y}; }

// Particles are a pure function of seed and index, so a burst looks the same
// on every frame it is drawn and in every screenshot of it.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float Unit(uint32_t seed, uint32_t index, uint32_t channel) {
  return static_cast<float>(Hash(seed ^ Hash(index * 4U + channel + 1U)) >> 8) / static_cast<float>(1U << 24);
}
}  // namespace

WorldPainter::WorldPainter(TextureCache& textures) : textures_(textures) {}

void WorldPainter::Draw(Scene& scene, const WorldView& view, DrawTarget& target) {
  scene_ = &scene;
  target_ = &target;
  view_ = view;
  items_.clear();
  for (SceneObject* o : scene.Objects())
    if (!o->transform().parent()) Collect(*o, Matrix3{}, Vector3{});
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.sortingOrder < b.sortingOrder; });
  for (const Item& item : items_) {
    switch (item.kind) {
      case Kind::Sprite:
        DrawSprite(item, *static_cast<SpriteRenderer*>(item.component));
        break;
      case Kind::Line:
        DrawLine(item, *static_cast<LineRenderer*>(item.component));
        break;
      case Kind::Particles:
        DrawParticles(item, *static_cast<ParticleSystem*>(item.component));
        break;
    }
  }
}

void WorldPainter::Collect(SceneObject& object, const Matrix3& parentLinear, Vector3 parentPosition) {
  if (!object.activeSelf() || object.pendingDestroy()) return;
  if (object.GetComponent<Canvas>()) return;  // the interface pass draws it
  const Transform& t = object.transform();
  // Same composition as Transform::position()/WorldLinear(), done once per level.
  const Vector3 position = parentPosition + parentLinear * t.localPosition;
  const Matrix3 linear = parentLinear * t.LocalLinear();
  for (auto& c : object.components()) {
    if (c->pendingDestroy() || !c->enabled()) continue;
    if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
      if (s->sprite) items_.push_back({s->sortingOrder, Kind::Sprite, s, linear, position});
    } else if (auto* l = dynamic_cast<LineRenderer*>(c.get())) {
      items_.push_back({l->sortingOrder, Kind::Line, l, linear, position});
    } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
      items_.push_back({p->sortingOrder, Kind::Particles, p, linear, position});
    }
  }
  for (Transform* child : t.children()) Collect(child->gameObject(), linear, position);
}

// The sprite's quad goes through the full world matrix and is dropped onto the
// screen plane, so turning about x or y shows as the squash or mirror it is.
void WorldPainter::DrawSprite(const Item& item, const SpriteRenderer& renderer) {
  const SDL_Color color = ToSdl(renderer.color);
  if (color.a == 0) return;
  const Vector2 size = renderer.sprite->worldSize();
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  SDL_FPoint c[4];  // top left, top right, bottom right, bottom left of the picture
  const Vector3 local[4] = {{-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, {-hx, -hy, 0}};
  for (int i = 0; i < 4; ++i) c[i] = view_.ToPixels(item.position + item.linear * local[i]);
  const float area = std::fabs((c[1].x - c[0].x) * (c[3].y - c[0].y) - (c[1].y - c[0].y) * (c[3].x - c[0].x));
  if (area < 0.01f) return;  // edge-on: nothing to see
  const auto [left, right] = std::minmax({c[0].x, c[1].x, c[2].x, c[3].x});
  const auto [top, bottom] = std::minmax({c[0].y, c[1].y, c[2].y, c[3].y});
  if (right <= 0 || bottom <= 0 || left >= view_.width || top >= view_.height) return;  // off screen
  const SpriteTexture& tex = textures_.Get(renderer.sprite->name, &scene_->log);
  target_->Quad(tex.picture(), c, color, Blend::Over);
}

// A beam is a strip of quads along its points, widths and colours blended by
// distance along it, over a wider, fainter quad that reads as glow.
void WorldPainter::DrawLine(const Item& item, const LineRenderer& line) {
  const size_t n = line.positions.size();
  if (n < 2) return;
  std::vector<SDL_FPoint>& px = points_;
  std::vector<float>& along = along_;
  px.assign(n, {});
  along.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = line.useWorldSpace ? line.positions[i] : item.position + item.linear * line.positions[i];
    px[i] = view_.ToPixels(p);
    if (i > 0) along[i] = along[i - 1] + std::hypot(px[i].x - px[i - 1].x, px[i].y - px[i - 1].y);
  }
  const float total = along.back();
  if (total < 0.5f) return;
  const float ppu = view_.pixelsPerUnit();
  // feather: the strip's edges fade to nothing (the glow), or stay solid (the core).
  auto strip = [&](float widthScale, float alphaScale, bool feather, Blend blend) {
    vertices_.clear();
    indices_.clear();
    for (size_t i = 0; i + 1 < n; ++i) {
      const float dx = px[i + 1].x - px[i].x, dy = px[i + 1].y - px[i].y;
      const float len = std::hypot(dx, dy);
      if (len < 1e-3f) continue;
      const float nx = -dy / len, ny = dx / len;
      const float t0 = along[i] / total, t1 = along[i + 1] / total;
      const float w0 = Mathf::Lerp(line.startWidth, line.endWidth, t0) * ppu * widthScale * 0.5f;
      const float w1 = Mathf::Lerp(line.startWidth, line.endWidth, t1) * ppu * widthScale * 0.5f;
      Color c0 = Lerp(line.startColor, line.endColor, t0), c1 = Lerp(line.startColor, line.endColor, t1);
      c0.a *= alphaScale;
      c1.a *= alphaScale;
      Color e0 = c0, e1 = c1;
      if (feather) e0.a = e1.a = 0;
      // Three rails: one edge, the middle, the other edge; two quads between.
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back({Add(px[i], nx * w0, ny * w0), ToSdl(e0), {0, 0}});
      vertices_.push_back({Add(px[i + 1], nx * w1, ny * w1), ToSdl(e1), {1, 0}});
      vertices_.push_back({px[i + 1], ToSdl(c1), {1, 0.5f}});
      vertices_.push_back({px[i], ToSdl(c0), {0, 0.5f}});
      vertices_.push_back({Add(px[i + 1], -nx * w1, -ny * w1), ToSdl(e1), {1, 1}});
      vertices_.push_back({Add(px[i], -nx * w0, -ny * w0), ToSdl(e0), {0, 1}});
      for (int k : {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5}) indices_.push_back(base + k);
    }
    if (vertices_.empty()) return;
    target_->Triangles(vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()), blend);
  };
  strip(kGlowWidth, kGlowAlpha, true, Blend::Add);
  strip(1.0f, 1.0f, false, Blend::Over);
}

// Each particle leaves the emitter in its own direction at its own speed and
// fades out over the lifetime; light adds up where they overlap.
void WorldPainter::DrawParticles(const Item& item, const ParticleSystem& ps) {
  if (!ps.isPlaying() || ps.lifetime <= 0 || ps.burstCount <= 0) return;
  float t = ps.age();
  if (ps.loop) t = std::fmod(t, ps.lifetime);
  const float f = Mathf::Clamp01(t / ps.lifetime);
  const SpriteTexture* texture = nullptr;
  if (ps.sprite) {
    texture = &textures_.Get(ps.sprite->name, &scene_->log);
  } else {
    texture = textures_.Find("particle");
    if (!texture) texture = &textures_.SoftDot();
  }
  const float ppu = view_.pixelsPerUnit();
  Color color = ps.color;
  color.a *= 1.0f - f;
  const SDL_Color sdlColor = ToSdl(color);
  if (sdlColor.a == 0) return;
  rects_.clear();
  for (int i = 0; i < ps.burstCount; ++i) {
    const auto index = static_cast<uint32_t>(i);
    const float angle = Unit(ps.seed(), index, 0) * 2.0f * Mathf::PI;
    const float speed = ps.speed * (0.4f + 0.6f * Unit(ps.seed(), index, 1));
    const float size = ps.size * (0.6f + 0.4f * Unit(ps.seed(), index, 2)) * (1.0f - 0.5f * f);
    const Vector3 p = item.position +
                      Vector3{std::cos(angle) * speed * t, std::sin(angle) * speed * t - 0.5f * ps.gravity * t * t, 0};
    const SDL_FPoint c = view_.ToPixels(p);
    const float h = size * ppu * 0.5f;
    rects_.push_back({c.x - h, c.y - h, 2 * h, 2 * h});
  }
  target_->Copies(texture->picture(), rects_.data(), rects_.size(), sdlColor, Blend::Add);
}

}  // namespace zaz::sdl
