/*
 * Settles at construction whether frames are composited in memory or drawn by the SDL renderer,
 * then paints scenes through that one target. Draw picks a camera, opens the target with its
 * background and lets the world painter, then the interface painter, add to it. Both run between
 * Begin and End, because the in-memory target has pixels to write to only then.
 */
#include "platform/sdl/SceneRenderer.h"

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "platform/sdl/DrawColor.h"
#include "platform/sdl/RendererTarget.h"
#include "platform/sdl/SoftwareTarget.h"

namespace zaz::sdl {

namespace {
// An explicit choice wins; Automatic goes by the renderer's software flag, and a null renderer or
// a failed query counts as not in memory.
bool InMemory(SDL_Renderer* renderer, SceneRenderer::Compositing c) {
  if (c != SceneRenderer::Compositing::Automatic) return c == SceneRenderer::Compositing::Software;
  SDL_RendererInfo info{};
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

// Members initialise in declaration order, so software_ and fontPath_ are set before the caches
// that are given them.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, ImageLookup images, std::string fontPath, Compositing compositing,
                             ImagePainter painter)
    : renderer_(renderer),
      software_(InMemory(renderer, compositing)),
      fontPath_(std::move(fontPath)),
      textures_(renderer, std::move(images), software_, std::move(painter)),
      text_(renderer, fontPath_, 256, software_),
      world_(textures_),
      ui_(textures_, text_) {
  if (software_) {
    auto compositor = std::make_unique<SoftwareTarget>(renderer);
    compositor_ = compositor.get();
    target_ = std::move(compositor);
  } else {
    target_ = std::make_unique<RendererTarget>(renderer);
  }
}

Camera* SceneRenderer::FindCamera(Scene& scene) const {
  if (scene.mainCamera && scene.mainCamera->gameObject().activeInHierarchy()) return scene.mainCamera;
  for (SceneObject* o : scene.Objects())
    if (auto* c = o->GetComponent<Camera>(); c && c->enabled() && o->activeInHierarchy()) return c;
  return nullptr;
}

void SceneRenderer::ReportOnce(Scene& scene) {
  if (reported_) return;
  reported_ = true;
  if (fontPath_.empty()) {
    std::string searched;
    for (const std::string& p : FontSearchPaths(".")) searched += " " + p;
    scene.log.Error("no interface font found (looked for assets/font.ttf beside the program and" + searched +
                    "); drawing no text");
  }
}

void SceneRenderer::Draw(Scene& scene, int w, int h) {
  ReportOnce(scene);
  Camera* camera = FindCamera(scene);
  const SDL_Color bg = ToSdl(camera ? camera->backgroundColor : Color::black());
  target_->Begin(w, h, bg);
  // Without a usable camera the world pass is skipped, but the interface is still drawn, over
  // black if there is no camera at all.
  if (camera && camera->orthographicSize > 0 && w > 0 && h > 0)
    world_.Draw(scene, WorldView::Of(*camera, w, h), *target_);
  ui_.Draw(scene, w, h, *target_);
  target_->End();
}

}  // namespace zaz::sdl
