#pragma once
// A laser's hit detector: a box stretched along the beam each frame that
// damages the avatar once and sets off bombs it touches.

#include "engine/Object.h"
#include "engine/Physics.h"

namespace zaz {

class Laser;

class LaserTrigger : public Component {
 public:
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  SceneObject* parent = nullptr;  ///< template: the other end of the box
  BoxCollider2D* boxCollider = nullptr;
  Laser* laser = nullptr;
  bool KilledPlayer = false;
  bool alreadyEncounterPlayer = false;

  void ResizeAndPositionCollider();
  bool GetifKilled() const { return KilledPlayer; }
};

}  // namespace zaz
