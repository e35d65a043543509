#pragma once
// Draws a scene into an SDL renderer, frame after frame, keeping the uploaded
// sprite and text textures between frames. One per SDL_Renderer.
//
// Each Draw fills the current viewport (w x h pixels) with the main camera's
// background, draws the world pass through that camera (see WorldPainter),
// then the interface of every root canvas on top (see UiPainter).
//
// A software renderer gets the frame composited in memory (SoftwareTarget);
// others draw it themselves (RendererTarget). See DrawTarget.

#include <memory>
#include <string>

#include "platform/sdl/DrawTarget.h"
#include "platform/sdl/FontFile.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"
#include "platform/sdl/UiPainter.h"
#include "platform/sdl/WorldPainter.h"

namespace zaz::sdl {

class SoftwareTarget;

class SceneRenderer {
 public:
  enum class Compositing {
    Automatic,  ///< in memory for software renderers, by the renderer otherwise
    Renderer,   ///< always by the renderer
    Software,   ///< always in memory
  };

  /// images empty: the painter's pictures, or without one the game's art
  /// catalogue. fontPath empty: no text is drawn.
  explicit SceneRenderer(SDL_Renderer* renderer, ImageLookup images = {}, std::string fontPath = FindFontFile(),
                         Compositing compositing = Compositing::Automatic, ImagePainter painter = {});

  void Draw(Scene& scene, int w, int h);

  SDL_Renderer* renderer() const { return renderer_; }
  TextureCache& textures() { return textures_; }
  TextCache& text() { return text_; }
  const std::string& fontPath() const { return fontPath_; }
  size_t lastWorldItemCount() const { return world_.lastItemCount(); }
  /// The in-memory compositor, or null when the renderer draws (for tests).
  const SoftwareTarget* compositor() const { return compositor_; }

 private:
  Camera* FindCamera(Scene& scene) const;
  void ReportOnce(Scene& scene);

  SDL_Renderer* renderer_;
  bool software_;
  SoftwareTarget* compositor_ = nullptr;
  std::string fontPath_;
  TextureCache textures_;
  TextCache text_;
  WorldPainter world_;
  UiPainter ui_;
  std::unique_ptr<DrawTarget> target_;
  bool reported_ = false;
};

}  // namespace zaz::sdl
