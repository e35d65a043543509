#pragma once
// A bomb: pops in, marks its 3 x 3 area, pulses, and explodes once when the
// avatar steps onto it or a beam touches it.

#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Routine.h"

namespace zaz {

namespace script {
class Registry;
}

class TileManager;

class BombTrigger : public Component {
 public:
  /// Its names for the headless scripts (BombTriggerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

  bool PlayerIn = false;
  bool exploding = false;
  TileManager* tileManager = nullptr;
  int x = 0;
  int y = 0;
  SceneObject* ExplosionParticle = nullptr;  ///< template
  SceneObject* fragmetnParticle = nullptr;   ///< template

  Routine Explosion();

 private:
  void MarkArea(bool state);
  void ComputeCell();
};

}  // namespace zaz
