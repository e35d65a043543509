#pragma once
// Catmull-Rom paths walked at constant speed (internal to the tweening library).

#include <vector>

#include "engine/BlockCache.h"
#include "engine/Math.h"

namespace zaz::tween {

/// Arc lengths at `resolution` samples per segment, cumulative from 0.
void BuildPathLengths(const CachedVector<Vector3>& controls, int resolution, CachedVector<float>& lengths);

/// The point at fraction f of the path's length. f = 0 and f = 1 give the
/// first and last control points exactly.
Vector3 PathPointAt(const CachedVector<Vector3>& controls, const CachedVector<float>& lengths, int resolution, float f);

}  // namespace zaz::tween
