#pragma once
// The interface pass: every active object under a root canvas, depth first,
// so later siblings draw on top (the same order buttons are hit-tested in).

#include <SDL.h>

#include <string>

#include "engine/UI.h"

namespace zaz::sdl {

class TextureCache;
class TextCache;
class DrawTarget;

class UiPainter {
 public:
  /// How long a pressed button stays darkened, in unscaled seconds.
  static constexpr double kPressedLook = 0.12;

  UiPainter(TextureCache& textures, TextCache& text);
  void Draw(Scene& scene, int w, int h, DrawTarget& target);

 private:
  struct Style {
    int fontSize;  ///< canvas units
    TextAnchor alignment;
    Color color;
  };
  void Visit(SceneObject& object, const Canvas& canvas);
  SDL_FRect ToSdlRect(const RectTransform& rect) const;
  void DrawImage(const Image& image, const SDL_FRect& rect, const Canvas& canvas, Color tint);
  void DrawInputField(const InputField& field, const SDL_FRect& rect, const Canvas& canvas);
  /// Draws the string inside rect; returns the box it took (empty if nothing).
  SDL_FRect DrawString(const std::string& utf8, const Style& style, const SDL_FRect& rect, const Canvas& canvas,
                       float relativeScale);
  bool StaysOffScreen(const std::string& utf8, const Style& style, const SDL_FRect& rect, const Canvas& canvas,
                      float relativeScale);
  static int TextPixels(const Style& style, const Canvas& canvas);
  Color ButtonTint(const Button* button) const;

  TextureCache& textures_;
  TextCache& text_;
  Scene* scene_ = nullptr;
  DrawTarget* target_ = nullptr;
  float width_ = 0;
  float height_ = 0;
};

}  // namespace zaz::sdl
