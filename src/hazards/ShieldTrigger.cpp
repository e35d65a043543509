#include "hazards/ShieldTrigger.h"

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "tween/Tween.h"

namespace zaz {

void ShieldTrigger::Start() {
  _renderer = gameObject().GetComponent<SpriteRenderer>();
  // Written by this component: the tween drops the callback once it has gone
  // (and a capture of `this` alone is held without an allocation).
  tween::DOScale(transform(), 1.0f, 0.2f).SetEase(tween::Ease::InOutBack).OnComplete(*this, [this] {
    tween::DOScale(transform(), transform().localScale.x + 0.2f, 0.7f).SetLoops(-1, tween::LoopType::Yoyo);
  });
}

void ShieldTrigger::TakeShieldAnimation() {
  if (auto* col = gameObject().GetComponent<Collider2D>()) col->SetEnabled(false);
  const int count = Player::instance ? Player::instance->shieldCount : 1;
  SceneObject* row = scene().Find("ShieldCount");
  Transform* icon = row ? row->transform().GetChild(count - 1) : nullptr;
  Camera* cam = scene().mainCamera;
  const Vector3 s = transform().position();
  Vector3 t = s;
  if (icon && cam) {
    const Vector3 screen = icon->position();
    t = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    t.z = 0;
  }
  const ObjectHandle h = gameObject().handle();
  tween::DOPath(transform(), {s, {s.x - 4, (t.y + s.y) / 2, 0}, t}, 0.1f, 10)
      .SetEase(tween::Ease::InOutCubic)
      .OnComplete(*this, [h] {  // the handle alone: held without an allocation
        if (SceneObject* o = h.Get()) o->scene().Destroy(*o);
      });
}

Routine ShieldTrigger::ShieldClock() {
  co_await Wait(4);
  if (_renderer) _renderer->SetEnabled(false);
  co_await Wait(0.33);
  if (_renderer) _renderer->SetEnabled(true);
  co_await Wait(0.33);
  if (_renderer) _renderer->SetEnabled(false);
  co_await Wait(0.34);
  tween::Kill(transform());
  scene().Destroy(gameObject());
}

}  // namespace zaz
