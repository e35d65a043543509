#include "player/Player.h"

#include <algorithm>
#include <cmath>

#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "hazards/ShieldTrigger.h"
#include "tween/TweenManager.h"
#include "ui/UIManager.h"

namespace zaz {

thread_local Player* Player::instance = nullptr;

namespace {
// Runs after the tweening library in the frame, before triggers are compared.
class AvatarFooting : public SceneSystem {
 public:
  explicit AvatarFooting(Scene&) {}
  void Update(float) override {
    if (Player::instance) Player::instance->KeepHitBoxOnGround();
  }
};
}  // namespace

void Player::Awake() {
  instanceClaim_.Take(instance, this);
  FetchControllers();
  scene().GetSystem<tween::TweenManager>();  // the tweens move first
  scene().GetSystem<AvatarFooting>();
}

void Player::StartHop(Vector3 from, Vector3 to, float seconds) {
  hopFrom_ = from;
  hopTo_ = to;
  hopEndsAt_ = scene().time.time + seconds;
}

// Cancels the height of the hop's arc by shifting the collider's offset the other way. For a level
// hop at y = 2 with the avatar drawn at 2.6 and a y scale of 1.2, lift is -0.6 and the offset
// drops by 0.5.
void Player::KeepHitBoxOnGround() {
  if (!DetectionCollider) return;
  // The scene's own offset is read once, before the first shift; reading it again later would add
  // up the shifts of earlier frames.
  if (!offsetSet_) {
    baseOffset_ = DetectionCollider->offset;
    offsetSet_ = true;
  }
  Vector2 lift{0, 0};
  const Vector3 p = transform().position();
  // The end time starts at -1, so no hop counts as running before the first StartHop. Outside a
  // hop lift stays 0 and the base offset is restored.
  if (scene().time.time <= hopEndsAt_ + 1e-6) {
    // The arc only adds height: clamp y back into the span of the move.
    const float lo = std::min(hopFrom_.y, hopTo_.y), hi = std::max(hopFrom_.y, hopTo_.y);
    lift.y = std::clamp(p.y, lo, hi) - p.y;
  }
  const Vector3 s = transform().lossyScale();
  // The offset is scaled along with the avatar, so the world lift is divided by the scale; near
  // zero, as at the end of a fall's shrink, 1 is used to avoid a huge offset.
  const float sy = std::abs(s.y) > 1e-4f ? s.y : 1.0f;
  DetectionCollider->offset = {baseOffset_.x, baseOffset_.y + lift.y / sy};
}

void Player::OnDestroy() { instanceClaim_.Release(instance, this); }

void Player::FetchControllers() {
  gameManager = GameManager::instance;
  gameAlgo = GameAlgorithm::instance;
  tileManager = TileManager::Instance;
  UI = UIManager::instance;
  ZAZ = ZazVoiceController::instance;
  cam = scene().mainCamera;
  _renderer = gameObject().GetComponent<SpriteRenderer>();
}

namespace {
void Play(ZazVoiceController* zaz, const Sound& s) {
  if (zaz) zaz->PlaySound(s);
}
bool Tutorial(UIManager* ui) { return ui && ui->playingTuto; }
}  // namespace

void Player::SetBasePlayer(Vector2 pos, bool respawn) {
  if (!gameManager) FetchControllers();
  Speed = tileManager ? tileManager->tileSize : Speed;
  wantedPos = {pos.x, pos.y, 0};
  if (_renderer) _renderer->color = Color::white();
  if (!respawn) {
    if (UI)
      for (int i = 0; i < 3; ++i) UI->SetShieldUI(i, false);
    shieldCount = 0;
  }
  dead = false;
  canDie = true;
  if (_renderer) _renderer->sprite = BasicSkin;
  moveDirection = "";
  DeathCause = "";
  KilledBy.clear();
  if (idleSequence) idleSequence.Kill();
  transform().localScale = {1, 1, 0};
  IdleAnimation();
}

void Player::IdleAnimation() {
  // One breath at a time: a move that lands before the last one's squash
  // has ended gets two squash ends, and a breath left running would loop on
  // for the rest of the game under the new one.
  if (idleSequence) idleSequence.Kill();
  idleSequence = tween::NewSequence(scene(), &transform(), gameObject().handle());
  idleSequence.Append(tween::DOScaleY(transform(), 1.05f, 1));
  idleSequence.SetLoops(-1, tween::LoopType::Yoyo);
}

bool Player::OnDammaged() { return OnDammagedBy(kBeamDeath); }

bool Player::OnDammagedBy(std::string_view by) {
  if (dead || !canDie) return false;
  if (shieldCount <= 0) {
    dead = true;
    KilledBy = by;
    LaserDeath();
    return true;
  }
  Play(ZAZ, BrokeShieldSound);
  ShieldBreakAnimation();
  --shieldCount;
  if (UI) UI->SetShieldUI(shieldCount, false);
  StartRoutine(ImmunityCoroutine());
  return false;
}

void Player::ShieldBreakAnimation() {
  if (!BreakShield) return;
  BreakShield->localScale = {1, 1, 0};
  BreakShield->gameObject().SetActive(true);
  tween::DOShakePosition(*BreakShield, 0.5f, 0.2f, 90, 180, false, false);
  // The callback holds a handle instead of a pointer, so an effect object destroyed during the
  // half second is simply skipped.
  const ObjectHandle h = BreakShield->gameObject().handle();
  tween::DOScale(*BreakShield, 1.4f, 0.5f).OnComplete(*this, [h] {
    if (SceneObject* o = h.Get()) o->SetActive(false);
  });
}

// Five steps of 0.1 s give about half a second of blinking. If the routine is stopped midway,
// canDie stays false and the alpha stays where it was until SetBasePlayer resets both.
Routine Player::ImmunityCoroutine() {
  canDie = false;
  const float alphas[5] = {0, 1, 0, 1, 0};
  for (float a : alphas) {
    if (_renderer) _renderer->color = {1, 1, 1, a};
    co_await Wait(0.1);
  }
  if (_renderer) _renderer->color = Color::white();
  canDie = true;
}

void Player::OnTriggerEnter2D(Collider2D& c) {
  SceneObject& other = c.gameObject();
  // With three shields held, another one is left where it lies. Going from 2 to 3 lights icon 2,
  // since the icons count from 0.
  if (other.tag == "Shield" && shieldCount + 1 <= 3) {
    Play(ZAZ, AcquiredShieldSound);
    ++shieldCount;
    tween::Kill(other.transform());
    if (auto* st = other.GetComponent<ShieldTrigger>()) st->TakeShieldAnimation();
    RemoveFromBookkeeping(other);
    if (UI) UI->SetShieldUI(shieldCount - 1, true);
  }
  if (other.tag == "Money") {
    Play(ZAZ, MoneySound);
    // The coin's value is in its name: "Money25" becomes "25" and adds 25. A name without a
    // leading number is logged and counts as 0, yet the coin is still removed.
    std::string digits = other.name;
    for (size_t at; (at = digits.find("Money")) != std::string::npos;) digits.erase(at, 5);
    int value = 0;
    try {
      value = std::stoi(digits);
    } catch (...) {
      scene().log.Write("piece sans valeur : " + other.name);
    }
    if (gameManager) gameManager->UpdateGameMoney(value);
    // Must come before Destroy, because the bookkeeping finds the coin by its position.
    RemoveFromBookkeeping(other);
    if (gameManager) gameManager->NewCommentary("+" + std::to_string(value), {});
    scene().Destroy(other);
  }
}

void Player::RemoveFromBookkeeping(SceneObject& pickup) {
  if (!gameAlgo) return;
  const Vector3 p = pickup.transform().position();
  if (tileManager)
    if (SceneObject* tile = tileManager->GetTileFromWPos(p.x, p.y)) gameAlgo->RemoveFromElements(*tile);
  auto& bonus = gameAlgo->BonusPos;
  for (auto it = bonus.begin(); it != bonus.end(); ++it) {
    SceneObject* o = it->Get();
    // Matched by position, not identity; handles whose object is gone are skipped. The loop stops
    // after one erase, which also avoids using the invalidated iterator.
    if (o && o->transform().position() == p) {
      bonus.erase(it);
      break;
    }
  }
}

// OnDammaged has already set dead. The previous death's camera tweens are stopped first, so that
// they don't pull against the new pan.
void Player::LaserDeath() {
  DeathCause = "Laser";
  Play(ZAZ, LaserDeathSound);
  if (gameManager) gameManager->isGamePlaying = false;
  if (ZAZ) ZAZ->Speak(&ZAZ->LaserDeathClip, &ZAZ->GameOverExpression, "ShowGameOver");
  const Vector3 p = transform().position();
  StopDeathCamera();
  if (cam) KeepDeathCamera(tween::DOMove(cam->transform(), {p.x, p.y, -10}, 0.2f));
  tween::DOShakePosition(transform(), 5, 0.5f, 45, 90, false, true);
  tween::DOScale(transform(), transform().localScale.x + 0.2f, 0.1f);
  if (!cam) return;
  const float turn =
      p.x > 0 ? static_cast<float>(scene().random.Range(10, 20)) : static_cast<float>(scene().random.Range(-20, -10));
  StartRoutine(LaserDeathCamera(*cam, turn));
}

// After a beat, the camera closes in on the avatar, turned a little.
Routine Player::LaserDeathCamera(Camera& c, float turn) {
  // The zoom and the turn share the same delay and length, so waiting on the zoom covers both: 0.8
  // s + 0.2 s, about a second after the hit.
  const tween::Tween zoom = KeepDeathCamera(tween::DOOrthoSize(c, 8, 0.2f).SetDelay(0.8f));
  KeepDeathCamera(tween::DORotate(c.transform(), {0, 0, turn}, 0.2f).SetDelay(0.8f));
  co_await zoom;
  if (Tutorial(UI)) UI->StartRetryLaser();
}

void Player::VoidDeath(Vector3 DeathPos) {
  DeathCause = "Void";
  KilledBy = Kind(HazardId::Hole).deathCause;
  Play(ZAZ, FallSound);
  if (gameManager) gameManager->isGamePlaying = false;
  if (!Tutorial(UI) && ZAZ) ZAZ->Speak(&ZAZ->VoidDeathClip, &ZAZ->GameOverExpression, "ShowGameOver");
  dead = true;
  // The shrink below owns the scale now: a landing squash or the idle pulse
  // still running would stretch the falling avatar into a sliver.
  if (moveSquash) moveSquash.Kill();
  if (idleSequence) idleSequence.Kill();
  StopDeathCamera();
  if (cam) StartRoutine(FallCamera(*cam, DeathPos));
  tween::DOScale(transform(), 0.0f, 0.4f);
}

// The camera follows the fall in, holds, and goes back to where it was; in
// the tutorial the avatar then comes back. The camera's tweens die with it,
// and this routine with them.
Routine Player::FallCamera(Camera& c, Vector3 DeathPos) {
  // Size and position are read before any tween starts, as they are the values to return to. The
  // whole trip takes about 2.2 s: 0.2 in, 1 easing from 11 to 10, 1 back.
  const float size = c.orthographicSize;
  const Vector3 where = c.transform().position();
  const tween::Tween zoomOut = KeepDeathCamera(tween::DOOrthoSize(c, 11, 0.2f).SetEase(tween::Ease::InOutCubic));
  KeepDeathCamera(tween::DOMove(c.transform(), {DeathPos.x, DeathPos.y, -10}, 0.2f));
  co_await zoomOut;
  co_await KeepDeathCamera(tween::DOOrthoSize(c, 10, 1));
  KeepDeathCamera(tween::DOOrthoSize(c, size, 1));
  co_await KeepDeathCamera(tween::DOMove(c.transform(), where, 1));
  if (Tutorial(UI)) Respawn();
}

// Killing them ends the routine that waits on them as well.
tween::Tween Player::KeepDeathCamera(tween::Tween t) {
  deathCamera_.push_back(t);
  return t;
}

void Player::StopDeathCamera() {
  for (tween::Tween& t : deathCamera_) t.Kill();
  deathCamera_.clear();
}

// The idle pulse and the squash are killed through their own handles, in addition to the tweens
// found by transform. Call SetBasePlayer afterwards to restore scale, colour and canDie.
void Player::StopDeathEffects() {
  StopDeathCamera();
  StopAllRoutines();
  tween::Kill(transform());
  if (idleSequence) idleSequence.Kill();
  if (moveSquash) moveSquash.Kill();
  if (BreakShield) {
    tween::Kill(*BreakShield);
    BreakShield->gameObject().SetActive(false);
  }
}

void Player::Respawn() { StartRoutine(Reappear()); }

// A second Respawn, or the game over, kills the growth and ends this.
Routine Player::Reappear() {
  // Ends a fall's shrink or a shake first, which would otherwise fight the growth or overwrite the
  // position set below.
  tween::Kill(transform());
  if (idleSequence) idleSequence.Kill();
  const tween::Tween grow = tween::DOScale(transform(), 1.0f, 0.4f);
  transform().SetPosition(lastPos);
  co_await grow;
  if (gameManager) gameManager->isGamePlaying = true;
  // Runs only once the growth is done: until then dead stays true and hits are ignored, and the
  // idle pulse doesn't compete for the y scale.
  SetBasePlayer({lastPos.x, lastPos.y}, true);
}

}  // namespace zaz
