#pragma once
// The avatar: logical position, shields, immunity, hits, pickups, the two
// deaths and the respawn. Moves are commanded by the game controller.

#include <string>

#include "commentator/Sound.h"
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "tween/Tween.h"

namespace zaz {

class GameManager;
class GameAlgorithm;
class TileManager;
class UIManager;
class ZazVoiceController;

class Player : public Component {
 public:
  static Player* instance;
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
  Sound FallSound, MoneySound, AcquiredShieldSound, BrokeShieldSound, LaserDeathSound;

  void SetBasePlayer(Vector2 pos, bool respawn);
  void IdleAnimation();
  bool OnDammaged();
  void LaserDeath();
  void VoidDeath(Vector3 DeathPos);
  void Respawn();
  void SetSkin(SpritePtr _basicSKin) { BasicSkin = std::move(_basicSKin); }
  Routine ImmunityCoroutine();

 private:
  void ShieldBreakAnimation();
  void RemoveFromBookkeeping(SceneObject& pickup);
  void FetchControllers();
};

}  // namespace zaz
