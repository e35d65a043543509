#include "platform/sdl/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "platform/sdl/DrawColor.h"
#include "platform/sdl/DrawTarget.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"

namespace zaz::sdl {

namespace {
constexpr float kPressedShade = 0.7f;
constexpr float kDisabledShade = 0.78f;
constexpr float kDisabledAlpha = 0.5f;
constexpr float kPlaceholderAlpha = 0.5f;
constexpr double kCaretBlink = 0.53;    // seconds on, then off
constexpr float kFieldPadding = 0.05f;  // of the field's width, left and right

TextAlign Horizontal(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return TextAlign::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return TextAlign::Right;
    default:
      return TextAlign::Center;
  }
}
int Vertical(TextAnchor a) {  // 0 top, 1 middle, 2 bottom
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return 0;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return 2;
    default:
      return 1;
  }
}
bool NineSliceByName(const std::string& name) { return name == "panel" || name == "button"; }

void Corners(const SDL_FRect& r, SDL_FPoint out[4]) {
  out[0] = {r.x, r.y};
  out[1] = {r.x + r.w, r.y};
  out[2] = {r.x + r.w, r.y + r.h};
  out[3] = {r.x, r.y + r.h};
}
}  // namespace

UiPainter::UiPainter(TextureCache& textures, TextCache& text) : textures_(textures), text_(text) {}

void UiPainter::Draw(Scene& scene, int w, int h, DrawTarget& target) {
  scene_ = &scene;
  target_ = &target;
  width_ = static_cast<float>(w);
  height_ = static_cast<float>(h);
  for (SceneObject* o : scene.Objects()) {
    if (o->transform().parent()) continue;
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->enabled()) Visit(*o, *canvas);
  }
}

SDL_FRect UiPainter::ToSdlRect(const RectTransform& rect) const {
  Vector2 min, max;
  rect.ScreenRect(min, max);
  return {min.x, height_ - max.y, max.x - min.x, max.y - min.y};  // SDL counts y from the top
}

void UiPainter::Visit(SceneObject& object, const Canvas& canvas) {
  if (!object.activeSelf() || object.pendingDestroy()) return;
  if (auto* rt = object.GetComponent<RectTransform>()) {
    const SDL_FRect rect = ToSdlRect(*rt);
    const auto* button = object.GetComponent<Button>();
    const auto* field = object.GetComponent<InputField>();
    if (auto* image = object.GetComponent<Image>(); image && image->enabled())
      DrawImage(*image, rect, canvas, ButtonTint(button && button->enabled() ? button : nullptr));
    if (field && field->enabled()) {
      DrawInputField(*field, rect, canvas);
    } else if (auto* text = object.GetComponent<Text>(); text && text->enabled()) {
      const float rel = std::fabs(object.transform().lossyScale().y) / std::max(canvas.scaleFactor(), 1e-6f);
      const int size = FitFontSize(text_, text->text, text->fontSize, text->minFontSize, canvas.scaleFactor(), rect.w,
                                   rect.h, rel, &scene_->log);
      const Style style{size, text->alignment, text->color};
      if (!StaysOffScreen(text->text, style, rect, canvas, rel)) DrawString(text->text, style, rect, canvas, rel);
    }
  }
  for (Transform* child : object.transform().children()) Visit(child->gameObject(), canvas);
}

Color UiPainter::ButtonTint(const Button* button) const {
  if (!button) return Color::white();
  if (!button->interactable) return {kDisabledShade, kDisabledShade, kDisabledShade, kDisabledAlpha};
  const double since = scene_->time.unscaledTime - button->lastPressedAt;
  if (since >= 0 && since < kPressedLook) return {kPressedShade, kPressedShade, kPressedShade, 1};
  return Color::white();
}

void UiPainter::DrawImage(const Image& image, const SDL_FRect& rect, const Canvas& canvas, Color tint) {
  const Color color = Multiply(image.color, tint);
  const SDL_Color c = ToSdl(color);
  if (c.a == 0 || rect.w <= 0 || rect.h <= 0) return;
  // Wholly off screen (a panel parked outside until it slides in) covers no
  // pixel: its picture need not even be painted yet.
  if (rect.x >= width_ || rect.y >= height_ || rect.x + rect.w <= 0 || rect.y + rect.h <= 0) return;
  if (!image.sprite) {
    target_->Fill(rect, c);
    return;
  }
  const SpriteTexture& tex = textures_.Get(image.sprite->name, &scene_->log);
  int border = tex.border;
  if (border == 0 && NineSliceByName(image.sprite->name) && !tex.placeholder)
    border = std::min(tex.width, tex.height) / 3;
  if (border > 0) {
    // Borders keep their size on screen the way a sprite's pixels would at
    // 100 pixels per canvas unit, so corners never stretch with the rect.
    const float ppu = image.sprite->pixelsPerUnit > 0 ? image.sprite->pixelsPerUnit : 100;
    target_->NineSlice(tex.picture(), border, border * (100.0f / ppu) * canvas.scaleFactor(), rect, c);
  } else {
    SDL_FPoint corners[4];
    Corners(rect, corners);
    target_->Quad(tex.picture(), corners, c, Blend::Over);
  }
}

// Rasterise at the canvas scale only; scale tweens on the element stretch
// the cached texture instead of rendering a new size every frame.
int UiPainter::TextPixels(const Style& style, const Canvas& canvas) {
  return static_cast<int>(std::lround(static_cast<float>(style.fontSize) * canvas.scaleFactor()));
}

// A text's picture is placed inside its rect, or centred on it when larger,
// so it lies within the rect grown by its overflow: when that is wholly off
// screen (a panel parked outside), the text is neither rendered nor drawn.
bool UiPainter::StaysOffScreen(const std::string& utf8, const Style& style, const SDL_FRect& rect, const Canvas& canvas,
                               float rel) {
  const bool rectOut = rect.x >= width_ || rect.y >= height_ || rect.x + rect.w <= 0 || rect.y + rect.h <= 0;
  if (!rectOut || rel <= 0) return false;
  const TextExtent* e = text_.Extent(utf8, TextPixels(style, canvas), static_cast<int>(rect.w / rel), &scene_->log);
  if (!e) return false;
  const float growX = std::max(0.0f, static_cast<float>(e->width) * rel - rect.w);
  const float growY = std::max(0.0f, static_cast<float>(e->height) * rel - rect.h);
  return rect.x - growX >= width_ || rect.y - growY >= height_ || rect.x + rect.w + growX <= 0 ||
         rect.y + rect.h + growY <= 0;
}

SDL_FRect UiPainter::DrawString(const std::string& utf8, const Style& style, const SDL_FRect& rect,
                                const Canvas& canvas, float rel) {
  const SDL_Color c = ToSdl(style.color);
  if (utf8.empty() || c.a == 0 || rel <= 0) return {rect.x, rect.y, 0, 0};
  const int px = TextPixels(style, canvas);
  const int wrap = static_cast<int>(rect.w / rel);
  const TextAlign align = Horizontal(style.alignment);
  const TextTexture* t = text_.Get(utf8, px, wrap, align, &scene_->log);
  if (!t) return {rect.x, rect.y, 0, 0};
  const float w = static_cast<float>(t->width) * rel, h = static_cast<float>(t->height) * rel;
  float x = rect.x + (rect.w - w) * 0.5f;
  if (align == TextAlign::Left) x = rect.x;
  if (align == TextAlign::Right) x = rect.x + rect.w - w;
  const int v = Vertical(style.alignment);
  const float y = v == 0 ? rect.y : v == 2 ? rect.y + rect.h - h : rect.y + (rect.h - h) * 0.5f;
  const SDL_FRect dst{x, y, w, h};
  SDL_FPoint corners[4];
  Corners(dst, corners);
  target_->Quad(t->picture(), corners, c, Blend::Over);
  return dst;
}

// A field shows its text (or the placeholder, fainter) in the style of a Text
// on the same object when there is one, and a blinking caret while focused.
void UiPainter::DrawInputField(const InputField& field, const SDL_FRect& rect, const Canvas& canvas) {
  const auto* own = field.gameObject().GetComponent<Text>();
  const float scale = std::max(canvas.scaleFactor(), 1e-6f);
  Style style{own ? own->fontSize : static_cast<int>(rect.h / scale * 0.5f),
              own ? own->alignment : TextAnchor::MiddleLeft, own ? own->color : Color::white()};
  const float pad = rect.w * kFieldPadding;
  const SDL_FRect inner{rect.x + pad, rect.y, std::max(0.0f, rect.w - 2 * pad), rect.h};
  const bool empty = field.text.empty();
  Style shown = style;
  if (empty) shown.color.a *= kPlaceholderAlpha;
  const SDL_FRect box = DrawString(empty ? field.placeholder : field.text, shown, inner, canvas, 1.0f);
  if (!field.focused || std::fmod(scene_->time.unscaledTime, 2 * kCaretBlink) >= kCaretBlink) return;
  const float caretH = static_cast<float>(style.fontSize) * scale * 0.9f;
  float x = empty ? inner.x : box.x + box.w;
  if (empty && Horizontal(style.alignment) == TextAlign::Center) x = inner.x + inner.w * 0.5f;
  if (empty && Horizontal(style.alignment) == TextAlign::Right) x = inner.x + inner.w;
  const SDL_FRect caret{x + 1, rect.y + (rect.h - caretH) * 0.5f, std::max(2.0f, scale * 4), caretH};
  target_->Fill(caret, ToSdl(style.color));
}

}  // namespace zaz::sdl
