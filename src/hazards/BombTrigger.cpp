#include "hazards/BombTrigger.h"

#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "tween/Tween.h"

namespace zaz {

void BombTrigger::Start() {
  tileManager = TileManager::Instance;
  if (exploding) return;  // a beam set it off on the frame it was laid
  // Written by this component: the tween drops the callback once it has gone
  // (and a capture of `this` alone is held without an allocation).
  tween::DOScale(transform(), 1.0f, 0.2f).SetEase(tween::Ease::InOutBack).OnComplete(*this, [this] {
    tween::DOScale(transform(), transform().localScale.x + 0.2f, 0.7f).SetLoops(-1, tween::LoopType::Yoyo);
  });
  ComputeCell();
  MarkArea(true);
}

void BombTrigger::ComputeCell() {
  if (!tileManager) tileManager = TileManager::Instance;
  if (!tileManager) return;
  const Vector3 p = transform().position();
  tileManager->CellOf(p.x, p.y, x, y);
}

void BombTrigger::MarkArea(bool state) {
  if (!tileManager) return;
  const int order[9][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (auto& d : order) tileManager->SetDangerOnTile(x + d[0], y + d[1], state);
}

void BombTrigger::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().tag != "Player" || PlayerIn) return;
  PlayerIn = true;
  Player* p = other.gameObject().GetComponent<Player>();
  if (p && p->wantedPos == transform().position()) StartRoutine(Explosion());
}

void BombTrigger::OnTriggerExit2D(Collider2D& other) {
  if (other.gameObject().tag == "Player" && PlayerIn) PlayerIn = false;
}

Routine BombTrigger::Explosion() {
  if (exploding) co_return;
  exploding = true;
  tween::Kill(transform());
  if (ExplosionParticle) ExplosionParticle->SetActive(true);
  if (fragmetnParticle) fragmetnParticle->SetActive(true);
  CachedVector<ParticleSystem*> bursts;
  gameObject().GetComponentsInChildren<ParticleSystem>(bursts);
  for (ParticleSystem* ps : bursts) ps->Play();
  if (auto* r = gameObject().GetComponent<SpriteRenderer>()) r->sprite = nullptr;
  if (PlayerIn && Player::instance) Player::instance->OnDammagedBy(Kind(HazardId::Bomb).deathCause);
  // The board may have grown since the bomb landed, which moves its cell;
  // and a beam may set the bomb off before its first update marked its area.
  const bool marked = tileManager != nullptr;
  ComputeCell();
  if (marked) MarkArea(false);
  if (GameAlgorithm* algo = GameAlgorithm::instance) {
    algo->SetBombState({static_cast<float>(x), static_cast<float>(y)}, false);
    if (tileManager)
      if (SceneObject* tile = tileManager->GetTile(x, y)) algo->RemoveFromElements(*tile);
  }
  co_await Wait(1);
  scene().Destroy(gameObject());
}

}  // namespace zaz
