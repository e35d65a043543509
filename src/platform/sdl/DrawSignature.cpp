/*
 * Folds the state of the scene's active objects into one 64-bit number. Hasher carries a running
 * value through each Add, so the order of objects, components and fields counts as well as their
 * contents. Objects and sprites are hashed by address, so signatures compare only within one run
 * of the program. A drawable component or field added to the engine must be added here too, or a
 * change to it alone leaves the number as it was.
 */
#include "platform/sdl/DrawSignature.h"

#include <cstring>
#include <string>

#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/UI.h"

namespace zaz::sdl {

namespace {

// FNV-1a over raw bytes: floats are hashed bit for bit, so any change shows.
class Hasher {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  // The plain overloads win over the template, which would hash a string object's own bytes
  // instead of its characters.
  void Add(const std::string& s) {
    // The length goes first so that "ab" then "c" differs from "a" then "bc".
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  void Add(Vector2 v) { Add(v.x), Add(v.y); }
  void Add(Vector3 v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

uint64_t DrawSignature(const Scene& scene) {
  Hasher h;
  h.Add(scene.objectCount());
  for (const SceneObject* o : scene.Objects()) {
    // Switching an object off drops its whole contribution, which changes the result.
    if (!o->activeInHierarchy()) continue;
    const Transform& t = o->transform();
    h.Add(o);
    h.Add(t.position());
    const Matrix3 m = t.WorldLinear();
    h.Bytes(&m, sizeof m);
    for (const auto& c : o->components()) {
      const Component* comp = c.get();
      h.Add(comp->enabled());
      if (auto* s = dynamic_cast<const SpriteRenderer*>(comp)) {
        h.Add(s->sprite.get()), h.Add(s->color), h.Add(s->sortingOrder);
      } else if (auto* l = dynamic_cast<const LineRenderer*>(comp)) {
        for (const Vector3& p : l->positions) h.Add(p);
        h.Add(l->useWorldSpace), h.Add(l->startWidth), h.Add(l->endWidth), h.Add(l->startColor), h.Add(l->endColor);
      } else if (auto* p = dynamic_cast<const ParticleSystem*>(comp)) {
        // A playing system moves every frame; a finished one is still.
        h.Add(p->playCount()), h.Add(p->isPlaying() ? p->age() : -1.0f), h.Add(p->color), h.Add(p->size);
      } else if (auto* x = dynamic_cast<const Text*>(comp)) {
        h.Add(x->text), h.Add(x->color), h.Add(x->fontSize), h.Add(x->alignment), h.Add(x->bold);
      } else if (auto* i = dynamic_cast<const Image*>(comp)) {
        h.Add(i->sprite.get()), h.Add(i->color);
      } else if (auto* r = dynamic_cast<const RectTransform*>(comp)) {
        h.Add(r->anchorMin), h.Add(r->anchorMax), h.Add(r->pivot), h.Add(r->sizeDelta);
      } else if (auto* f = dynamic_cast<const InputField*>(comp)) {
        h.Add(f->text), h.Add(f->placeholder), h.Add(f->focused);
        // The clock makes the signature change as time advances, so a focused field keeps being
        // redrawn.
        if (f->focused) h.Add(scene.time.unscaledTime);  // the caret blinks
      } else if (auto* cam = dynamic_cast<const Camera*>(comp)) {
        h.Add(cam->orthographicSize), h.Add(cam->backgroundColor);
      } else if (auto* canvas = dynamic_cast<const Canvas*>(comp)) {
        h.Add(canvas->matchWidthOrHeight);
      }
    }
  }
  return h.value();
}

}  // namespace zaz::sdl
