#pragma once
// The avatar: logical position, shields, immunity, hits, pickups, the two
// deaths and the respawn. Moves are commanded by the game controller.

#include <string>
#include <string_view>
#include <vector>

#include "commentator/Sound.h"
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "tween/Tween.h"

namespace zaz {

namespace script {
class Registry;
}

class GameManager;
class GameAlgorithm;
class TileManager;
class UIManager;
class ZazVoiceController;

class Player : public Component {
 public:
  /// Its names for the headless scripts (PlayerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static thread_local Player* instance;
  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(Collider2D& c) override;

  GameManager* gameManager = nullptr;
  GameAlgorithm* gameAlgo = nullptr;
  TileManager* tileManager = nullptr;
  UIManager* UI = nullptr;
  Camera* cam = nullptr;
  ZazVoiceController* ZAZ = nullptr;
  float Speed = 1;
  std::string moveDirection;
  std::string DeathCause;
  /// What dealt the last death, in the hazard kinds' own words: "Laser" for a
  /// beam, "Bomb", "Void". DeathCause, which the statistics count, records a
  /// bomb's death with the beams' since the lethal hit is the same.
  std::string KilledBy;
  BoxCollider2D* DetectionCollider = nullptr;  ///< scene
  Vector3 wantedPos;
  Vector3 lastPos;
  Transform* BreakShield = nullptr;  ///< scene
  SpriteRenderer* _renderer = nullptr;
  SpritePtr BasicSkin;
  bool dead = false;
  bool canDie = true;
  int shieldCount = 0;
  tween::Sequence idleSequence;
  tween::Tween moveSquash;  ///< the landing squash of the last move
  Sound FallSound, MoneySound, AcquiredShieldSound, BrokeShieldSound, LaserDeathSound;

  void SetBasePlayer(Vector2 pos, bool respawn);
  void IdleAnimation();
  bool OnDammaged();
  /// A hit dealt by something with a death word of its own (a bomb's blast).
  bool OnDammagedBy(std::string_view by);
  void LaserDeath();
  void VoidDeath(Vector3 DeathPos);
  void Respawn();
  /// Ends the last death's zoom, turn and pan of the camera, wherever they
  /// stand (the camera is about to be put back over the board).
  void StopDeathCamera();
  /// A new game begins: everything the last one left running on the avatar
  /// (a death's shake or shrink, a respawn's scale-up, the blinking) and
  /// the death's camera effects end here.
  void StopDeathEffects();
  void SetSkin(SpritePtr _basicSKin) { BasicSkin = std::move(_basicSKin); }
  Routine ImmunityCoroutine();

  /// A move's hop starts: for its length the hit box keeps to the straight
  /// line from `from` to `to`, so the arc of the hop never lifts it into the
  /// beam of a neighbouring row (a firing laser shakes by a whole unit).
  void StartHop(Vector3 from, Vector3 to, float seconds);
  /// Places the hit box for this frame; run after the tweens have moved.
  void KeepHitBoxOnGround();

 private:
  InstanceClaim<Player> instanceClaim_;
  // The camera's part of a death, and the avatar growing back in.
  Routine LaserDeathCamera(Camera& c, float turn);
  Routine FallCamera(Camera& c, Vector3 DeathPos);
  Routine Reappear();
  void ShieldBreakAnimation();
  void RemoveFromBookkeeping(SceneObject& pickup);
  void FetchControllers();
  tween::Tween KeepDeathCamera(tween::Tween t);
  std::vector<tween::Tween> deathCamera_;  // the camera tweens of the last death
  Vector3 hopFrom_, hopTo_;
  double hopEndsAt_ = -1;
  Vector2 baseOffset_;
  bool offsetSet_ = false;
};

}  // namespace zaz
