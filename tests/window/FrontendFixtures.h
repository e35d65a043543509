#pragma once
// Small scenes and an offscreen renderer for the front end's suites. The art
// here is flat colour, so a drawn pixel's colour says exactly which sprite
// and which part of it landed there.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "content/Image.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "platform/sdl/Readback.h"
#include "platform/sdl/SceneRenderer.h"

namespace fixtures {

inline constexpr zaz::Color kBackground{0, 0, 0, 1};
inline constexpr zaz::Color kLight{0.9f, 0.9f, 0.2f, 1};
inline constexpr zaz::Color kDark{0.2f, 0.4f, 1.0f, 1};
inline constexpr float kTile = 3;             // world units
inline constexpr float kCameraSize = 16.25f;  // half the view height

inline zaz::content::Image Flat(int w, int h, uint32_t rgba) {
  zaz::content::Image im(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = im.At(x, y);
      p[0] = static_cast<uint8_t>(rgba >> 24);
      p[1] = static_cast<uint8_t>(rgba >> 16);
      p[2] = static_cast<uint8_t>(rgba >> 8);
      p[3] = static_cast<uint8_t>(rgba);
    }
  return im;
}

/// "solid": white. "halves": left half red, right half green. "topbottom":
/// top half red, bottom half green.
inline zaz::sdl::ImageLookup TestArt() {
  auto images = std::make_shared<std::map<std::string, zaz::content::Image, std::less<>>>();
  (*images)["solid"] = Flat(8, 8, 0xFFFFFFFF);
  zaz::content::Image halves = Flat(8, 8, 0xFF0000FF), topBottom = Flat(8, 8, 0xFF0000FF);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (x >= 4) halves.At(x, y)[0] = 0, halves.At(x, y)[1] = 255;
      if (y >= 4) topBottom.At(x, y)[0] = 0, topBottom.At(x, y)[1] = 255;
    }
  (*images)["halves"] = halves;
  (*images)["topbottom"] = topBottom;
  return [images](std::string_view name) -> const zaz::content::Image* {
    auto it = images->find(name);
    return it == images->end() ? nullptr : &it->second;
  };
}

inline zaz::SpritePtr SpriteOf(const std::string& name, float worldSize) {
  return std::make_shared<zaz::Sprite>(zaz::Sprite{name, 100, 100, 100 / worldSize});
}

inline zaz::Camera& AddCamera(zaz::Scene& scene, float size = kCameraSize) {
  zaz::SceneObject& o = scene.CreateObject("Main Camera");
  o.transform().localPosition = {0, 0, -10};
  auto& camera = o.AddComponent<zaz::Camera>();
  camera.orthographicSize = size;
  camera.backgroundColor = kBackground;
  scene.mainCamera = &camera;
  return camera;
}

inline zaz::SpriteRenderer& AddSprite(zaz::Scene& scene, const std::string& sprite, zaz::Vector3 at,
                                      zaz::Color color = zaz::Color::white(), float size = kTile,
                                      zaz::Transform* parent = nullptr) {
  zaz::SceneObject& o = scene.CreateObject(sprite, parent);
  o.transform().localPosition = at;
  auto& sr = o.AddComponent<zaz::SpriteRenderer>();
  sr.sprite = SpriteOf(sprite, size);
  sr.color = color;
  return sr;
}

/// 3x3 checkerboard of flat tiles centred on the origin, row 0 at the bottom.
inline zaz::SceneObject& AddBoard(zaz::Scene& scene) {
  zaz::SceneObject& board = scene.CreateObject("Board");
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      AddSprite(scene, "solid", {(col - 1) * kTile, (row - 1) * kTile, 0}, (row + col) % 2 ? kDark : kLight, kTile,
                &board.transform());
  return board;
}

/// A software renderer on a surface, with a SceneRenderer that keeps its
/// textures between frames, like the window does.
class Offscreen {
 public:
  Offscreen(int w, int h, zaz::sdl::ImageLookup images = TestArt())
      : w_(w),
        h_(h),
        surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        drawer_(std::make_unique<zaz::sdl::SceneRenderer>(renderer_, std::move(images))) {}
  ~Offscreen() {
    drawer_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  zaz::sdl::Pixels Render(zaz::Scene& scene) {
    scene.SetScreenSize(static_cast<float>(w_), static_cast<float>(h_));
    drawer_->Draw(scene, w_, h_);
    SDL_RenderFlush(renderer_);
    return zaz::sdl::ReadPixels(renderer_);
  }
  zaz::sdl::SceneRenderer& drawer() { return *drawer_; }

 private:
  int w_, h_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<zaz::sdl::SceneRenderer> drawer_;
};

inline uint32_t Argb(zaz::Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(zaz::Mathf::Clamp01(v) * 255)); };
  return 0xFF000000u | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

/// Colours equal within a few steps per channel (filtering and rounding).
inline bool Near(uint32_t a, uint32_t b, int tolerance = 6) {
  for (int shift : {16, 8, 0}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

/// Pixel (x, y) of the picture, y counted from the top like the renderer.
inline ::testing::AssertionResult PixelIs(const zaz::sdl::Pixels& px, int x, int y, uint32_t expected) {
  if (x < 0 || y < 0 || x >= px.width || y >= px.height) return ::testing::AssertionFailure() << "outside the picture";
  const uint32_t got = px.At(x, y);
  if (Near(got, expected)) return ::testing::AssertionSuccess();
  char buf[96];
  std::snprintf(buf, sizeof buf, "pixel (%d, %d) is %08X, expected %08X", x, y, got, expected);
  return ::testing::AssertionFailure() << buf;
}

}  // namespace fixtures
