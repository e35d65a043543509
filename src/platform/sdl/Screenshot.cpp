// Offscreen and window screenshots, and the one-off RenderScene.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/Scene.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/Readback.h"
#include "platform/sdl/SceneRenderer.h"

namespace zaz::sdl {

namespace {
// Surfaces free themselves however the function leaves.
struct SurfaceOwner {
  SDL_Surface* s;
  ~SurfaceOwner() { SDL_FreeSurface(s); }
};
struct RendererOwner {
  SDL_Renderer* r;
  ~RendererOwner() {
    if (r) SDL_DestroyRenderer(r);
  }
};
}  // namespace

void RenderScene(SDL_Renderer* renderer, Scene& scene, int w, int h) { SceneRenderer(renderer).Draw(scene, w, h); }

Pixels ReadPixels(SDL_Renderer* renderer) {
  Pixels out;
  if (!renderer || SDL_GetRendererOutputSize(renderer, &out.width, &out.height) != 0 || out.width <= 0 ||
      out.height <= 0)
    return {};
  // Reading is relative to the viewport, and the window keeps a letterboxed
  // one: read the whole target, then put the viewport back.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_RenderSetViewport(renderer, nullptr);
  out.argb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  const int rc = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), out.width * 4);
  SDL_RenderSetViewport(renderer, &viewport);
  if (rc != 0) return {};
  return out;
}

bool WritePng(const Pixels& pixels, const std::string& path, std::string* error) {
  if (pixels.empty()) {
    if (error) *error = "nothing to write";
    return false;
  }
  SurfaceOwner surface{SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.argb.data()), pixels.width,
                                                          pixels.height, 32, pixels.width * 4,
                                                          SDL_PIXELFORMAT_ARGB8888)};
  if (!surface.s || IMG_SavePNG(surface.s, path.c_str()) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

bool SaveScreenshot(Scene& scene, int w, int h, const std::string& pngPath, ImageLookup images) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    scene.log.Error("screenshot size " + std::to_string(w) + "x" + std::to_string(h) + " is not usable");
    return false;
  }
  SurfaceOwner surface{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)};
  RendererOwner renderer{surface.s ? SDL_CreateSoftwareRenderer(surface.s) : nullptr};
  if (!renderer.r) {
    scene.log.Error(std::string("cannot render a screenshot offscreen: ") + SDL_GetError());
    return false;
  }
  // The interface lays itself out for the picture's size; the scene gets its
  // own size back afterwards so a scripted run carries on unchanged.
  const float oldW = scene.screenWidth, oldH = scene.screenHeight;
  scene.SetScreenSize(static_cast<float>(w), static_cast<float>(h));
  {
    SceneRenderer drawer(renderer.r, std::move(images));
    drawer.Draw(scene, w, h);
    SDL_RenderFlush(renderer.r);
  }
  scene.SetScreenSize(oldW, oldH);
  if (IMG_SavePNG(surface.s, pngPath.c_str()) != 0) {
    scene.log.Error("cannot write screenshot " + pngPath + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool SaveWindowScreenshot(SDL_Renderer* renderer, const std::string& pngPath) {
  std::string error;
  if (WritePng(ReadPixels(renderer), pngPath, &error)) return true;
  SDL_Log("cannot write window screenshot %s: %s", pngPath.c_str(), error.c_str());
  return false;
}

}  // namespace zaz::sdl
