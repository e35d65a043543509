#pragma once
// A shield pickup: pops in, pulses, and flies to its HUD icon when taken.

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Routine.h"

namespace zaz {

namespace script {
class Registry;
}

class ShieldTrigger : public Component {
 public:
  /// Its names for the headless scripts (ShieldTriggerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  void Start() override;
  SpriteRenderer* _renderer = nullptr;
  void TakeShieldAnimation();
  /// A blinking expiry; nothing in the game starts it.
  Routine ShieldClock();
};

}  // namespace zaz
