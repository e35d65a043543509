#include "hazards/Laser.h"

#include <cmath>

#include "board/BreakableTile.h"
#include "board/TileKind.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/PortableMath.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "hazards/LaserTrigger.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {
bool SoundOn(GameManager* gm) { return gm && gm->GD.soundOn; }
bool Tutorial() { return UIManager::instance && UIManager::instance->playingTuto; }
}  // namespace

void Laser::Awake() {
  gameManager = GameManager::instance;
  tileManager = TileManager::Instance;
  gameAlgo = GameAlgorithm::instance;
  trigger = gameObject().GetComponentInChildren<LaserTrigger>();
}

void Laser::Initialize(int rot, int index, bool nextStage, bool isMain) {
  if (!trigger) trigger = gameObject().GetComponentInChildren<LaserTrigger>();
  rot_ = rot;
  if ((rot == 90 || rot == -90) && StartBeam) StartBeam->localScale = {1, 4, 0};
  _index = index;
  if (gameAlgo) tableGeneration_ = gameAlgo->tableGeneration;
  _isMain = isMain;
  _nextStage = nextStage;
  point = transform().GetChild(1);
  if (_isMain && SoundOn(gameManager) && ChargeAudioSource) ChargeAudioSource->Play();
  StartRoutine(Life());
}

// The whole life. Each co_await goes on in the frame step where its tween
// ends; a kill of the laser's tweens (the game over, a hit after the beam is
// complete) ends it there.
Routine Laser::Life() {
  // Charge: a shake, a dip to 0.8 and back to full size.
  state = State::Charging;
  tween::DOShakePosition(transform(), 1, 0.2f, 90, 180, false, false);
  tween::DOScale(transform(), 0.8f, 0.2f);
  co_await tween::DOScale(transform(), 1.0f, 0.8f).SetDelay(0.2f);

  MeasurePath();
  if (Tutorial()) {
    state = State::Held;
    tween::DOShakePosition(transform(), 1, 0.2f, 90, 180, false, false).SetLoops(-1, tween::LoopType::Restart);
    co_await released_;
  }

  // Fire: the beam grows to the wall at a constant speed.
  state = State::Firing;
  const float seconds = pos.x / static_cast<float>(ConstantSpeed > 0 ? ConstantSpeed : 1);
  StartFiringEffects(seconds);
  if (point) co_await tween::DOLocalMove(*point, {pos.x, pos.y, 0}, seconds).SetEase(tween::Ease::Linear);

  HitWalls();
  LaserThrowFinished = true;
  state = State::Finished;
  if (trigger && trigger->KilledPlayer) {
    if (gameManager) gameManager->isLaserPlaying = false;
    tween::DOShakePosition(transform(), 3, 0.2f, 90, 180, false, false);
    co_return;  // the laser that took the avatar stays
  }
  tween::DOShakePosition(transform(), 0.2f, 0.2f, 90, 180, false, false);
  co_await tween::DOShakeScale(transform(), 0.2f, 0.1f, 10, 90, true);

  // Retire: shrink away, then free the slot.
  state = State::Retiring;
  if (WallEncounterParticle) WallEncounterParticle->gameObject().SetActive(false);
  co_await tween::DOScale(transform(), 0.0f, 0.2f);
  if (_nextStage && gameManager && gameManager->isGamePlaying && gameAlgo) gameAlgo->NextStage();
  if (Tutorial()) UIManager::instance->StartIntroAnimation3();
  DestroyLaser();
}

void Laser::ThrowLaser() {
  if (state == State::Held) released_.Fire();
}

// The beam's length: to the edge of the screen, or to the first wall.
void Laser::MeasurePath() {
  const float rad = static_cast<float>(rot_) * 0.017453292f;
  const Vector2 d{pmath::Cos(rad), pmath::Sin(rad)};
  const float t = tileManager ? tileManager->tileSize : 3.0f;
  const int n = tileManager ? tileManager->actualLevelSize : 3;
  const Vector2 from = transform().position().xy();
  // Off the view the board has now, along the beam: the widest view's
  // distance would keep a small board's beams standing past the screen's edge
  // for half a second, and the first board's would end a large board's beams
  // in sight.
  pos = {tileManager ? tileManager->DistanceOffView(from, d) : t * static_cast<float>(n + 2), 0};

  // A tile with a collider is a wall or a hole, or one of them whose face
  // has not come yet. What the face shows says what the beam does: holes lie
  // edge-on and have no area, so beams cross them.
  Transform* wall = nullptr;
  Physics2D::HitList hits;
  Physics2D::BoxCastAll(scene(), from, {1, 1}, 0, d, t * static_cast<float>(n) + t * 0.5f, hits);
  for (const RaycastHit2D& hit : hits) {
    if (!hit.collider || hit.collider->gameObject().tag != "Tile") continue;
    const HazardId shown = ShownKind(hit.collider->gameObject());
    if (Kind(shown).beam == BeamMeets::Passes && shown != HazardId::Floor) continue;
    wall = hit.transform;
    break;
  }
  if (!wall) return;
  if (gameAlgo && ShownKind(wall->gameObject()) == HazardId::Floor) {
    gameAlgo->CancelUnshownHazard(wall->gameObject());  // a wall that does not look like one yet: the beam passes
  } else {
    pos = {Vector2::Distance(from, wall->position().xy()) - 0.5f * t, 0};
    wallEncountered.push_back(wall);
  }
}

// Sound, shakes of the laser and the camera, and a short swell while the
// beam grows.
void Laser::StartFiringEffects(float seconds) {
  ZazVoiceController* zaz = ZazVoiceController::instance;
  if (_isMain && SoundOn(gameManager)) {
    if (ChargeAudioSource)
      tween::DOFade(*ChargeAudioSource, 0.1f, 0.2f).OnComplete(*this, [this] {
        if (ChargeAudioSource) ChargeAudioSource->Stop();
      });
    if (zaz) zaz->PlaySound(ShotSound);
  }
  tween::DOShakePosition(transform(), seconds, 1, 90, 180, false, false);
  tween::DOScale(transform(), 1.1f, 0.1f).OnComplete(*this, [this] { tween::DOScale(transform(), 1.0f, 0.1f); });
  if (ThrowParticle) ThrowParticle->Play();
  if (_isMain)
    if (Camera* cam = scene().mainCamera) {
      tween::DOShakePosition(cam->transform(), seconds, 0.5f, 90, 180, false, false);
      tween::DOShakeRotation(cam->transform(), seconds, 1, 90, 180, false);
    }
}

// A breakable wall takes the damage (and breaks at none left); any other
// wall shakes and settles back.
void Laser::HitWalls() {
  ZazVoiceController* zaz = ZazVoiceController::instance;
  for (Transform* wall : wallEncountered) {
    if (!wall) continue;
    if (WallEncounterParticle) {
      WallEncounterParticle->gameObject().SetActive(true);
      WallEncounterParticle->localPosition = {pos.x + 0.2f, pos.y, 0};
      if (auto* ps = WallEncounterParticle->gameObject().GetComponent<ParticleSystem>()) ps->Play();
    }
    if (auto* breakable = wall->gameObject().GetComponent<BreakableTile>()) {
      breakable->Dammaged(damage);
      if (breakable->ProtectionLeft <= 0) {
        CachedVector<ParticleSystem*> bursts;
        wall->gameObject().GetComponentsInChildren<ParticleSystem>(bursts);
        for (ParticleSystem* ps : bursts) ps->Play();
        if (zaz && BreakWallSounds.size() >= 2)
          zaz->PlaySound(BreakWallSounds[static_cast<size_t>(scene().random.Range(0, 2))]);
        continue;
      }
    }
    wall->localScale = {1, 1, 0};
    wall->localEulerAngles = {};
    // Unbound: they touch only the wall, whose tweens go with it.
    tween::DOShakeScale(*wall, 0.2f, 0.4f, 45, 135, true).OnCompleteUnbound([wall] { wall->localScale = {1, 1, 0}; });
    tween::DOShakeRotation(*wall, 0.2f, 5, 45, 135, true).OnCompleteUnbound([wall] { wall->localEulerAngles = {}; });
  }
}

void Laser::DestroyLaser() {
  if (destroyed_) return;  // the game over and the retirement may both ask
  destroyed_ = true;
  // A board rebuilt since this laser was placed (a growth) has a new table and
  // new slots: its line and its flag were never in them.
  if (gameAlgo && gameAlgo->tableGeneration == tableGeneration_) {
    gameAlgo->SetLaserPos(_index, false);
    if (_index >= 0 && _index < static_cast<int>(gameAlgo->LaserOccupedPos.size()))
      gameAlgo->LaserOccupedPos[static_cast<size_t>(_index)] = false;
  }
  scene().Destroy(gameObject());
}

void Laser::Update() {
  if (point && laserLine) laserLine->SetPosition(1, point->localPosition);
}

}  // namespace zaz
