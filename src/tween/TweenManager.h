#pragma once
// The scene system that owns and advances every tween of a scene.
//
// Tweens live in a pool of fixed-size chunks (addresses never move, so a
// callback may create tweens while another runs) with a free list; a handle
// is slot index plus generation. Each slot's hot part (what a frame reads)
// and its cold part sit in two pools, so that running tweens stay packed. Running tweens are listed in creation order
// and advanced at step 5 of the frame by the scaled delta. A tween created
// during step 5 (in a callback) is advanced from the next frame on.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/Scene.h"
#include "tween/Tween.h"

namespace zaz::tween {

struct TweenSlot;
struct TweenCold;
struct SequenceEntry;
enum class TweenKind : uint8_t;
enum class ValueKind : uint8_t;
struct Value4;

class TweenManager : public SceneSystem {
 public:
  explicit TweenManager(Scene& scene);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Update(float scaledDelta) override;
  Scene& scene() const { return scene_; }

  // Creation ---------------------------------------------------------------
  Tween ToFloat(const void* target, ObjectHandle owner, std::function<float()> get, std::function<void(float)> set,
                float end, float duration);
  Tween ToVector(const void* target, ObjectHandle owner, std::function<Vector3()> get, std::function<void(Vector3)> set,
                 Vector3 end, float duration);
  Tween ToColor(const void* target, ObjectHandle owner, std::function<Color()> get, std::function<void(Color)> set,
                Color end, float duration);
  struct ShakeParams {
    float duration = 1;
    Vector3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90;
    bool snapping = false;
    bool fadeOut = true;
    ShakeRandomness mode = ShakeRandomness::Full;
  };
  Tween Shake(const void* target, ObjectHandle owner, std::function<Vector3()> get, std::function<void(Vector3)> set,
              const ShakeParams& params);
  Tween Jump(const void* target, ObjectHandle owner, std::function<Vector3()> get, std::function<void(Vector3)> set,
             Vector3 end, float jumpPower, int numJumps, float duration);
  Tween Path(const void* target, ObjectHandle owner, std::function<Vector3()> get, std::function<void(Vector3)> set,
             std::span<const Vector3> points, float duration, int resolution);
  Sequence NewSequence(const void* target, ObjectHandle owner);
  /// Binds a tween to one component of its owner: it is dropped when the
  /// component goes, even if the object stays.
  void BindComponent(const Tween& t, const Component& c);

  // Handles ------------------------------------------------------------------
  /// The live slot of a handle, or nullptr.
  TweenSlot* Find(uint32_t index, uint32_t generation);
  bool IsAlive(uint32_t index, uint32_t generation);
  /// Kills one tween; with `complete` it first jumps to its end and its
  /// callback runs.
  void Kill(uint32_t index, uint32_t generation, bool complete);
  /// Parks a routine on a tween's completion (see Tween::Completion).
  void AddWaiter(uint32_t index, uint32_t generation, RoutineId routine);
  /// Re-derives the end of a started tween after SetRelative.
  void RefreshEnd(TweenSlot& s);

  // Sequences ----------------------------------------------------------------
  enum class Placement { Append, Join, Insert };
  void Place(const Tween& sequence, const Tween& child, Placement how, float atTime);
  void AddInterval(const Tween& sequence, float seconds, bool prepend);
  /// atTime < 0 appends at the end of the timeline.
  void AddCallback(const Tween& sequence, float atTime, std::function<void()> f);

  // Queries ----------------------------------------------------------------
  int KillTarget(const void* target, bool complete);
  bool IsTweening(const void* target);
  /// Top-level tweens and sequences alive (a sequence's children are not counted apart).
  size_t ActiveCount();
  /// Slots in the pool, free or not (for the benchmark and the debug overlay).
  size_t PoolCapacity() const { return chunks_.size() * kChunkSize; }

 private:
  static constexpr uint32_t kChunkShift = 8;
  static constexpr uint32_t kChunkSize = 1u << kChunkShift;
  struct ActiveEntry {
    uint32_t index;
    uint32_t generation;
  };

  TweenSlot& Slot(uint32_t index) const;
  uint32_t Allocate();
  Tween Register(uint32_t index);
  uint32_t NewSlot(TweenKind kind, ValueKind value, const void* target, ObjectHandle owner, float duration);
  void KillSlot(uint32_t index);
  void FreeSlot(uint32_t index);
  bool OwnerAlive(const TweenSlot& s) const;
  bool OwnerAliveSlow(const TweenSlot& s) const;
  bool Valid(uint32_t index, uint32_t generation) const;

  // Plain tweens.
  void AdvanceTween(uint32_t index, float dt);
  void StartTween(TweenSlot& s);
  bool StepLoops(TweenSlot& s, float dt) const;
  void ApplyAt(TweenSlot& s, int loopIndex, float position);
  void ApplyProperty(TweenSlot& s, int loopIndex, float position);
  Value4 ValueAt(const TweenSlot& s, int loopIndex, float position) const;
  void Apply(TweenSlot& s, const Value4& v);
  void Finish(uint32_t index);
  void CompleteNow(uint32_t index);

  // Sequences.
  void AdvanceSequence(uint32_t index, float dt, bool finishAtLoopEnd);
  bool MoveSequence(uint32_t index, float dt, bool finishAtLoopEnd, bool nested);
  float TimelineTime(const TweenSlot& s, float loopPosition) const;
  bool Render(uint32_t index, float from, float to, bool includeFrom);
  bool DriveChild(uint32_t parentIndex, uint32_t parentGeneration, SequenceEntry& e, float local, bool reached,
                  bool forward);
  void DriveNestedSequence(uint32_t index, float elapsed);
  void Rewind(uint32_t index);
  bool FireCallback(std::function<void()>& f, uint32_t index, uint32_t generation);
  bool WriterAlive(const TweenSlot& s) const;
  void WakeWaiters(TweenSlot& s);
  float SpanOf(const TweenSlot& s) const;
  bool IsAncestor(uint32_t candidate, uint32_t index) const;

  Scene& scene_;
  std::vector<std::unique_ptr<TweenSlot[]>> chunks_;
  std::vector<std::unique_ptr<TweenCold[]>> coldChunks_;  ///< each hot slot's cold part, same index
  std::vector<uint32_t> freeSlots_;
  std::vector<ActiveEntry> active_;
  int silent_ = 0;  ///< >0: replaying a nested timeline, callbacks held back
};

}  // namespace zaz::tween
