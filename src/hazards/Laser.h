#pragma once
// One laser: charges for a second, measures its path to the first wall,
// fires a beam at a constant speed, damages or shakes the wall, then retires
// and frees its slot. A laser that killed the avatar stays. Its whole life is
// one routine, Life, in Laser.cpp.

#include <vector>

#include "commentator/Sound.h"
#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace zaz {

namespace script {
class Registry;
}

class GameManager;
class GameAlgorithm;
class TileManager;
class LaserTrigger;

class Laser : public Component {
 public:
  /// Its names for the headless scripts (LaserScript.cpp).
  static void RegisterScript(script::Registry& registry);
  void Awake() override;
  void Update() override;

  LineRenderer* laserLine = nullptr;  ///< template
  Transform* point = nullptr;
  GameManager* gameManager = nullptr;
  GameAlgorithm* gameAlgo = nullptr;
  TileManager* tileManager = nullptr;
  int ConstantSpeed = 40;  ///< template
  int damage = 1;          ///< template
  // Lists a laser fills once in its life: their room comes from the block
  // cache, as the laser's own does.
  std::vector<Transform*, CachedAllocator<Transform*>> wallEncountered;
  bool LaserThrowFinished = false;
  Transform* StartBeam = nullptr;              ///< template
  Transform* WallEncounterParticle = nullptr;  ///< template
  ParticleSystem* ThrowParticle = nullptr;     ///< template
  LaserTrigger* trigger = nullptr;
  Vector2 pos;
  bool _isMain = false;
  bool _nextStage = false;
  int _index = 0;
  int tableGeneration_ = 0;                                    ///< the director's table this laser was marked in
  Sound ShotSound;                                             ///< template
  std::vector<Sound, CachedAllocator<Sound>> BreakWallSounds;  ///< template
  AudioSource* ChargeAudioSource = nullptr;                    ///< template

  /// Where the laser is in its life (the dump reads it).
  enum class State { Charging, Held, Firing, Finished, Retiring };
  State state = State::Charging;

  void Initialize(int rot, int index, bool nextStage, bool isMain);
  /// Lets a laser the tutorial holds after its charge fire.
  void ThrowLaser();
  void DestroyLaser();

 private:
  Routine Life();
  void MeasurePath();
  void StartFiringEffects(float seconds);
  void HitWalls();
  int rot_ = 0;
  bool destroyed_ = false;
  Event released_;
};

}  // namespace zaz
