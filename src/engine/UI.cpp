/*
 * Turns canvas-relative layout into screen rectangles, and handles button clicks and text entry. A
 * canvas fits itself to the screen in Awake, setting the size and scale that its children build
 * on. Each rectangle works out its size and anchor point from its parent on every call, so a
 * change higher up needs no refresh. The Canvas does keep its fitted values until Fit runs again.
 */
#include "engine/UI.h"

#include <cmath>

#include "engine/Scene.h"

namespace zaz {

void Canvas::Awake() { Fit(); }

void Canvas::Fit() {
  const float w = scene().screenWidth, h = scene().screenHeight;
  // Written as negated tests so that NaN is refused too; the previous scale and size then stay.
  if (!(w > 0) || !(h > 0) || !(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return;
  const float logW = std::log2(w / referenceResolution.x);
  const float logH = std::log2(h / referenceResolution.y);
  // Blending logarithms makes doubling and halving cancel out. At twice the reference width, the
  // reference height and a match of 0.5, the scale is 2^0.5, about 1.41.
  scale_ = std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
  size_ = {w / scale_, h / scale_};
  transform().localPosition = {w * 0.5f, h * 0.5f, 0};
  transform().localScale = {scale_, scale_, scale_};
}

namespace {
// A canvas is centred on the screen whatever rectangle its object carries.
Vector2 ParentPivot(const Transform* parent) {
  if (!parent || parent->gameObject().GetComponent<Canvas>()) return {0.5f, 0.5f};
  if (auto* r = parent->gameObject().GetComponent<RectTransform>()) return r->pivot;
  return {0.5f, 0.5f};
}
}  // namespace

Vector2 RectTransform::ParentSize() const {
  const Transform* p = transform().parent();
  if (!p) return {scene().screenWidth, scene().screenHeight};
  if (auto* c = p->gameObject().GetComponent<Canvas>()) return c->size();
  if (auto* r = p->gameObject().GetComponent<RectTransform>()) return r->rectSize();
  // Under a plain parent anchors add nothing, so the size is sizeDelta alone.
  return {0, 0};
}

Vector2 RectTransform::rectSize() const {
  const Vector2 ps = ParentSize();
  return {sizeDelta.x + (anchorMax.x - anchorMin.x) * ps.x, sizeDelta.y + (anchorMax.y - anchorMin.y) * ps.y};
}

Vector2 RectTransform::AnchorReference() const {
  const Vector2 ps = ParentSize();
  const Vector2 pp = ParentPivot(transform().parent());
  const float ax = Mathf::Lerp(anchorMin.x, anchorMax.x, pivot.x);
  const float ay = Mathf::Lerp(anchorMin.y, anchorMax.y, pivot.y);
  // Offset from the parent's pivot: with a parent 1000 wide, pivot 0.5 and both anchors at 0, x is
  // -500, the left edge.
  return {(ax - pp.x) * ps.x, (ay - pp.y) * ps.y};
}

Vector2 RectTransform::anchoredPosition() const { return transform().localPosition.xy() - AnchorReference(); }

void RectTransform::SetAnchoredPosition(Vector2 p) {
  const Vector2 ref = AnchorReference();
  transform().localPosition.x = p.x + ref.x;
  transform().localPosition.y = p.y + ref.y;
}

void RectTransform::ScreenRect(Vector2& min, Vector2& max) const {
  const Vector3 pos = transform().position();
  const Vector3 s = transform().lossyScale();
  const Vector2 size = rectSize();
  const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  min = {pos.x - pivot.x * w, pos.y - pivot.y * h};
  max = {min.x + w, min.y + h};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
  Vector2 a, b;
  ScreenRect(a, b);
  // A rectangle scaled to nothing (a hidden mask) holds no point, not even its pivot.
  if (!(b.x > a.x) || !(b.y > a.y)) return false;
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
}

void Button::Click() {
  if (!interactable || (acceptsPress && !acceptsPress())) return;
  auto handlers = onClick;  // a handler may change the list
  for (auto& h : handlers) h();
}

namespace {
// UTF-8 continuation bytes have the top bits 10, so only a character's first byte passes.
bool StartsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }
}  // namespace

// The limit counts characters, not bytes; a pasted run is cut at the limit.
void InputField::Type(const std::string& utf8) {
  if (characterLimit <= 0) {
    text += utf8;
    return;
  }
  size_t count = 0;
  for (unsigned char c : text)
    if (StartsCharacter(c)) ++count;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Only first bytes count or stop the loop, so no character is split. With limit 3 and two
    // characters present, a two-byte one goes in whole and the next is dropped.
    if (StartsCharacter(static_cast<unsigned char>(utf8[i])) && count++ >= static_cast<size_t>(characterLimit)) break;
    text += utf8[i];
  }
}

void InputField::Backspace() {
  if (text.empty()) return;
  size_t i = text.size() - 1;
  while (i > 0 && !StartsCharacter(static_cast<unsigned char>(text[i]))) --i;
  text.erase(i);
}

void InputField::Submit() {
  auto handlers = onEndEdit;
  for (auto& h : handlers) h(text);
}

}  // namespace zaz
