/*
 * Stretches the beam's box collider between this object and parent on each update, and passes on
 * what it touches: the avatar is hit, a bomb starts its Explosion. Laser::Life reads KilledPlayer
 * once the beam is complete.
 */
#include "hazards/LaserTrigger.h"

#include "hazards/BombTrigger.h"
#include "hazards/HazardKind.h"
#include "hazards/Laser.h"
#include "player/Player.h"
#include "tween/Tween.h"

namespace zaz {

void LaserTrigger::Start() {
  boxCollider = gameObject().GetComponent<BoxCollider2D>();
  laser = gameObject().GetComponentInParent<Laser>();
}

void LaserTrigger::Update() {
  if (boxCollider && parent) ResizeAndPositionCollider();
}

void LaserTrigger::ResizeAndPositionCollider() {
  const Vector3 a = transform().position();
  const Vector3 b = parent->transform().position();
  boxCollider->size = {Vector2::Distance(a.xy(), b.xy()), boxCollider->size.y};
  // The offset is local, so the world midpoint is converted: unrotated and unscaled, ends at 0 and
  // 6 give width 6, offset 3.
  const Vector3 mid = transform().InverseTransformPoint((a + b) * 0.5f);
  boxCollider->offset = {mid.x, mid.y};
}

void LaserTrigger::OnTriggerEnter2D(Collider2D& other) {
  SceneObject& o = other.gameObject();
  if (!alreadyEncounterPlayer && o.tag == "Player") {
    Player* p = o.GetComponent<Player>();
    KilledPlayer = p && p->OnDammaged();
    // Set even when the hit did not kill, so one beam hits the avatar once.
    alreadyEncounterPlayer = true;
    // A laser that kills after its beam was complete freezes where it is.
    if (laser && laser->LaserThrowFinished && KilledPlayer) tween::Kill(laser->transform());
  }
  if (const HazardKind* kind = KindOfTag(o.tag); kind && kind->beam == BeamMeets::SetsOff)
    if (auto* bomb = o.GetComponentInParent<BombTrigger>()) bomb->StartRoutine(bomb->Explosion());
}

}  // namespace zaz
