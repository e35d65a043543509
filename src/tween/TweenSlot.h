#pragma once
// One entry of the tween pool (internal to the tweening library).
//
// The fields read every frame come first so that advancing a running tween
// touches as few cache lines as possible; the getters, callbacks and the
// buffers of shakes, paths and sequences follow. A slot keeps the capacity of
// its buffers when it is reused, so a warm pool creates tweens without
// allocating.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "tween/Tween.h"

namespace zaz::tween {
// Taken out whole when the tween ends (the swap below): the room stays in the
// block cache for the next tween's waiters.
using WaiterList = std::vector<RoutineId, CachedAllocator<RoutineId>>;
}  // namespace zaz::tween

namespace zaz::tween {

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

enum class TweenKind : uint8_t { Property, Shake, Jump, Path, Sequence };
enum class ValueKind : uint8_t { Float, Vector, Color };

/// A driven value: one float, a vector (x, y, z) or a colour (r, g, b, a).
struct Value4 {
  float v[4] = {0, 0, 0, 0};
};

/// A tween, a callback or nothing at a time of a sequence's timeline.
struct SequenceEntry {
  float at = 0;
  float span = 0;  ///< the child's delay plus all its loops
  uint32_t child = kNoSlot;
  uint32_t childGeneration = 0;
  std::function<void()> callback;
  bool IsCallback() const { return child == kNoSlot; }
};

// What a tween holds apart from its hot part: the values, the getters and
// setters, callbacks, waiters and the buffers of shakes, paths and
// sequences. The values and the setters lead, as a running property tween
// reads them every frame (a float tween's fill the first cache line).
struct alignas(64) TweenCold {
  Value4 start;
  Value4 end;
  std::function<void(float)> setFloat;
  std::function<void(Vector3)> setVector;
  std::function<void(Color)> setColor;

  // --- read at start, completion, by the special kinds and the slow checks ---
  ObjectHandle owner;
  uint64_t componentSerial = 0;  ///< non-zero: the target is this component of the owner
  float delay = 0;
  const void* target = nullptr;
  Value4 endGiven;  ///< the end as asked (an offset when relative)
  std::function<float()> getFloat;
  std::function<Vector3()> getVector;
  std::function<Color()> getColor;
  std::function<void()> onComplete;
  ObjectHandle callbackWriter;        ///< the component that wrote onComplete...
  uint64_t callbackWriterSerial = 0;  ///< ...0: unbound
  WaiterList waiters;                 ///< routines parked on its completion

  // Shake: offsets from the start, first and last zero. Path: waypoints as
  // given, then (at start) the control points and the arc-length table.
  // Shakes come and go with every laser: their offsets' room is cached.
  CachedVector<Vector3> points;
  CachedVector<Vector3> controls;
  CachedVector<float> lengths;
  float jumpPower = 0;
  int numJumps = 1;
  int resolution = 10;

  // Sequence timeline.
  CachedVector<SequenceEntry> entries;
  float lastPlacedAt = 0;
};

// The part of a tween every frame touches, one cache line; the rest is in
// its cold part, kept in a pool of its own beside this one. The owner's
// slot is here so that its liveness is a compare, not a trip to the cold
// part.
struct alignas(64) TweenSlot {
  uint32_t generation = 1;
  uint32_t parent = kNoSlot;
  uint32_t ownerIndex = 0;       ///< the owner's object slot, when ownerInScene
  uint32_t ownerGeneration = 0;  ///< ...and its generation
  float overshoot = kDefaultOvershoot;
  float delayLeft = 0;
  float duration = 0;
  float position = 0;  ///< seconds into the current loop
  int loops = 1;       ///< -1: forever
  int loopIndex = 0;
  float lastLocal = -1;  ///< in a sequence: the child time last applied
  TweenKind kind = TweenKind::Property;
  ValueKind value = ValueKind::Float;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  uint8_t busy = 0;  ///< a sequence in the middle of moving its timeline
  bool live : 1 = false;
  bool started : 1 = false;
  bool hasOwner : 1 = false;
  bool ownerInScene : 1 = false;    ///< the owner lives in the tween's own scene
  bool componentBound : 1 = false;  ///< dies with one component of the owner (cold componentSerial)
  bool relative : 1 = false;
  bool snapping : 1 = false;
  bool loopFresh : 1 = false;       ///< sequences: the loop has just begun (callbacks at its start are due)
  bool pendingRelease : 1 = false;  ///< killed while busy: freed when the move ends
  bool completeRequested : 1 = false;
  TweenCold* cold = nullptr;
};
static_assert(sizeof(TweenSlot) <= 64, "a tween's hot part fits one cache line");

}  // namespace zaz::tween
