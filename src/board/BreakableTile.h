#pragma once
// A breakable wall: counts the hits it can still take.

#include "engine/Object.h"

namespace zaz {

namespace script {
class Registry;
}

class BreakableTile : public Component {
 public:
  /// Its names for the headless scripts (BreakableTileScript.cpp).
  static void RegisterScript(script::Registry& registry);
  int ProtectionLeft = 2;
  /// Takes damage; at 0 or below the wall asks the director to remove it.
  void Dammaged(int dammageCount);
};

}  // namespace zaz
