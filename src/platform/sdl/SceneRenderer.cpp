#include "platform/sdl/SceneRenderer.h"

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "platform/sdl/DrawColor.h"

namespace zaz::sdl {

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, ImageLookup images, std::string fontPath)
    : renderer_(renderer),
      fontPath_(std::move(fontPath)),
      textures_(renderer, images ? std::move(images) : DefaultImageLookup()),
      text_(renderer, fontPath_),
      world_(renderer, textures_),
      ui_(renderer, textures_, text_) {}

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
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderFillRect(renderer_, &all);
  if (camera && camera->orthographicSize > 0 && w > 0 && h > 0) world_.Draw(scene, WorldView::Of(*camera, w, h));
  ui_.Draw(scene, w, h);
}

}  // namespace zaz::sdl
