#pragma once
// A shield pickup: pops in, pulses, and flies to its HUD icon when taken.

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Routine.h"

namespace zaz {

class ShieldTrigger : public Component {
 public:
  void Start() override;
  SpriteRenderer* _renderer = nullptr;
  void TakeShieldAnimation();
  /// A blinking expiry; nothing in the game starts it.
  Routine ShieldClock();
};

}  // namespace zaz
