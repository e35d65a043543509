/*
 * Subtracts hits from the wall's protection; without a live director, nothing removes it.
 */
#include "board/BreakableTile.h"

#include "director/GameAlgorithm.h"

namespace zaz {

void BreakableTile::Dammaged(int dammageCount) {
  ProtectionLeft -= dammageCount;
  if (ProtectionLeft <= 0 && GameAlgorithm::instance) GameAlgorithm::instance->DestroyBlockedTile(gameObject());
}

}  // namespace zaz
