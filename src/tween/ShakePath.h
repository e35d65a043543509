#pragma once
// The random path of a shake (internal to the tweening library).

#include <vector>

#include "engine/BlockCache.h"
#include "engine/Math.h"
#include "tween/Tween.h"

namespace zaz {
class Random;
}

namespace zaz::tween {

/// Fills `out` with about vibrato x duration offsets, bracketed by a zero
/// offset at each end so the shake leaves from and comes back to its start.
/// A zero axis of `strength` never moves.
void BuildShakeOffsets(Random& random, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                       ShakeRandomness mode, CachedVector<Vector3>& out);

/// The offset at fraction f of the shake (straight lines between offsets).
Vector3 ShakeOffsetAt(const CachedVector<Vector3>& offsets, float f);

}  // namespace zaz::tween
