#pragma once
// User-interface elements. A Canvas object is the root of the interface: it
// sits at the centre of the screen, scaled from its reference resolution to
// the screen, so the world position of an interface element is its screen
// point in pixels (origin bottom left).

#include <functional>
#include <string>
#include <vector>

#include "engine/Render.h"

namespace zaz {

class Canvas : public Component {
 public:
  Vector2 referenceResolution{1080, 1920};
  /// 0 matches width, 1 matches height, in between blends (log scale).
  float matchWidthOrHeight = 0.5f;
  /// Fits at once, so layout done right after adding the canvas is right.
  void Awake() override;
  /// Re-fits the canvas to the scene's screen size; the scene calls it when
  /// the screen size changes. Call it after changing the reference.
  void Fit();
  Vector2 size() const { return size_; }
  float scaleFactor() const { return scale_; }

 private:
  Vector2 size_{1080, 1920};
  float scale_ = 1;
};

/// Anchored rectangle. localPosition of the transform is the pivot's offset
/// from the parent's pivot; the anchored position is the pivot's offset from
/// the anchor point inside the parent's rectangle.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  /// Width and height in canvas units.
  Vector2 rectSize() const;
  /// Size of the parent's rectangle (the canvas size at the root).
  Vector2 ParentSize() const;
  /// Offset of the anchor point from the parent's pivot.
  Vector2 AnchorReference() const;
  /// Screen-space rectangle (pixels) through the canvas scale.
  void ScreenRect(Vector2& min, Vector2& max) const;
  bool ContainsScreenPoint(Vector2 p) const;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Component {
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 60;
  /// Above 0 (and below fontSize): a text too long for its rect is drawn
  /// smaller, down to this size, so that it fits.
  int minFontSize = 0;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = true;
};

class Image : public Component {
 public:
  SpritePtr sprite;  ///< none draws a plain rectangle of the colour
  Color color = Color::white();
  bool raycastTarget = true;
};

class Button : public Component {
 public:
  bool interactable = true;
  /// When set, a press acts only while this says yes (a button on a panel
  /// under another, or still sliding in).
  std::function<bool()> acceptsPress;
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
  /// Runs the click handlers when interactable.
  void Click();
  /// Seconds of unscaled time since the last press, for the pressed look.
  double lastPressedAt = -10;
};

class InputField : public Component {
 public:
  std::string text;
  std::string placeholder;
  int characterLimit = 0;  ///< 0: no limit
  bool focused = false;
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  void Type(const std::string& utf8);
  void Backspace();
  void Submit();
};

}  // namespace zaz
