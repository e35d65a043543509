#pragma once
// The tweening library.
//
// A tween drives one property from the value it has when the tween starts
// (after its delay) to an end value over a duration with an ease. Tweens run
// on the scene's scaled time, at step 5 of the frame, so pausing stops them.
// A tween is bound to the object that owns its target: when the object goes,
// the tween is dropped quietly (no callback).
//
//   DOScale(tr, 0.8f, 0.2f);
//   co_await DOScale(tr, 1.0f, 0.8f).SetDelay(0.2f);        // in a routine
//   DOScale(tr, 1.0f, 0.8f).OnComplete(*this, [this] { ... });
//   Kill(&tr);                 // drops callbacks, ends routines waiting
//   Kill(&tr, /*complete=*/true);
//
// A completion callback belongs to the component that wrote it and is
// dropped when that component (or its object) goes; OnCompleteUnbound is the
// exception, for the rare callback that must outlive its writer. A routine
// awaiting a tween resumes right where the callback runs, after it.
//
// Handles (Tween, Sequence) are weak: using one after its tween ended, or
// after its scene went, does nothing.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace zaz {
class Scene;
class Camera;
class SpriteRenderer;
class Image;
class Text;
class AudioSource;
class RectTransform;
}  // namespace zaz

namespace zaz::tween {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  Flash,  ///< the number of flashes is the overshoot truncated (default: one)
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Eased fraction for t in [0, 1].
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

/// How a shake picks its directions: Full is random on every axis, Harmonic
/// keeps successive directions balanced.
enum class ShakeRandomness { Full, Harmonic };

class TweenManager;

/// Weak handle to a tween or a sequence, with fluent setters.
class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* m, SceneRef scene, uint32_t index, uint32_t generation)
      : manager_(m), scene_(scene), index_(index), generation_(generation) {}

  Tween& SetEase(Ease e, float overshoot = kDefaultOvershoot);
  Tween& SetDelay(float seconds);
  /// count: -1 forever.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// The end value is taken as an offset from the start value.
  Tween& SetRelative(bool relative = true);
  /// Round the driven value to whole numbers.
  Tween& SetSnapping(bool snapping = true);
  /// Runs once, when the last loop ends (never for infinite loops), while
  /// `writer` and its object are still in the scene.
  Tween& OnComplete(const Component& writer, std::function<void()> f);
  /// A completion callback that belongs to no component: it runs even after
  /// whoever wrote it has gone, so all it touches must outlive the tween.
  Tween& OnCompleteUnbound(std::function<void()> f);

  /// Alive: not finished, not killed, and its owner is still there.
  bool IsActive() const;
  /// Active and past its delay (the value is moving).
  bool IsPlaying() const;
  void Kill(bool complete = false);
  /// Jumps to the end and completes (callbacks run). An endless tween ends
  /// where its current loop ends.
  void Complete();
  float Elapsed() const;   ///< seconds since the tween started (delay excluded)
  float Duration() const;  ///< one loop, delay excluded
  explicit operator bool() const { return IsActive(); }

  /// The library of the tween's scene; nullptr once that scene has gone.
  TweenManager* manager() const { return scene_.Get() ? manager_ : nullptr; }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 protected:
  TweenManager* manager_ = nullptr;
  SceneRef scene_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// `co_await tween`: resumes when it completes, right after its callback.
/// Killed without completing, it ends the routine; one already over (or from
/// another scene) lets the routine go straight on.
struct Completion {
  Tween tween;
  bool await_ready() const;
  bool await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline Completion operator co_await(const Tween& t) { return Completion{t}; }

/// A tween made of tweens placed on a timeline. Tweens put in a sequence are
/// driven by it and no longer run on their own; set their delay and loops
/// before placing them (an endless child plays one loop). A sequence is built
/// before its first frame: once it runs it takes no more entries. Its time
/// runs linearly unless SetEase says otherwise; incremental loops restart.
class Sequence : public Tween {
 public:
  using Tween::Tween;
  Sequence& Append(Tween t);
  Sequence& Join(Tween t);  ///< starts with the previously appended tween
  Sequence& Insert(float atTime, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> f);
  Sequence& InsertCallback(float atTime, std::function<void()> f);
};

// ---------------------------------------------------------------------------
// Generic tweens. `target` is the identity used by Kill and IsTweening (a
// Transform*, Camera*, SpriteRenderer*, ...); `owner` bounds the tween's life.

Tween To(Scene& scene, const void* target, ObjectHandle owner, std::function<float()> get,
         std::function<void(float)> set, float end, float duration);
Tween To(Scene& scene, const void* target, ObjectHandle owner, std::function<Vector3()> get,
         std::function<void(Vector3)> set, Vector3 end, float duration);
Tween To(Scene& scene, const void* target, ObjectHandle owner, std::function<Color()> get,
         std::function<void(Color)> set, Color end, float duration);

Sequence NewSequence(Scene& scene, const void* target = nullptr, ObjectHandle owner = {});

/// Kills every tween whose target is `target`; returns how many. Callbacks are
/// dropped unless `complete`, which jumps them to their end and runs their
/// callbacks at once (natural completions run at step 5). Tweens
/// inside a sequence belong to it and are left alone (kill the sequence); a
/// null target matches nothing.
int Kill(Scene& scene, const void* target, bool complete = false);
int Kill(Transform& t, bool complete = false);
int Kill(Camera& c, bool complete = false);
bool IsTweening(Scene& scene, const void* target);
bool IsTweening(Transform& t);
/// Active tweens of the scene (sequences count once, with their children).
size_t ActiveCount(Scene& scene);

// ---------------------------------------------------------------------------
// Transform.
Tween DOMove(Transform& t, Vector3 end, float duration, bool snapping = false);
Tween DOMoveX(Transform& t, float end, float duration);
Tween DOMoveY(Transform& t, float end, float duration);
Tween DOLocalMove(Transform& t, Vector3 end, float duration, bool snapping = false);
Tween DOLocalMoveX(Transform& t, float end, float duration);
Tween DOLocalMoveY(Transform& t, float end, float duration);
Tween DORotate(Transform& t, Vector3 endEuler, float duration);       ///< world Euler angles
Tween DOLocalRotate(Transform& t, Vector3 endEuler, float duration);  ///< local Euler angles
Tween DOScale(Transform& t, float end, float duration);               ///< all three axes
Tween DOScale(Transform& t, Vector3 end, float duration);
Tween DOScaleX(Transform& t, float end, float duration);
Tween DOScaleY(Transform& t, float end, float duration);

/// Shakes around the local value at start; ends exactly on it. vibrato:
/// direction changes per second; randomness: degrees each new direction may
/// turn. A number strength shakes a position in x and y (z is depth, unseen)
/// and a rotation or a scale on all three axes; a vector shakes its non-zero
/// axes. A shake's path runs linearly unless SetEase says otherwise.
Tween DOShakePosition(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween DOShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween DOShakeScale(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween DOShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);

/// Arcs of `jumpPower` height to `end` (world position).
Tween DOJump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping = false);
/// Catmull-Rom path from the position at start through `points` (world),
/// walked at constant speed; a first point equal to the start is skipped.
Tween DOPath(Transform& t, std::vector<Vector3> points, float duration, int resolution = 10);
/// The same with the points written out in place (no list of their own).
Tween DOPath(Transform& t, std::initializer_list<Vector3> points, float duration, int resolution = 10);

// ---------------------------------------------------------------------------
// Other targets.
Tween DOOrthoSize(Camera& c, float end, float duration);
Tween DOColor(SpriteRenderer& r, Color end, float duration);
Tween DOFade(SpriteRenderer& r, float endAlpha, float duration);
Tween DOColor(Image& i, Color end, float duration);
Tween DOFade(Image& i, float endAlpha, float duration);
Tween DOColor(Text& t, Color end, float duration);
Tween DOFade(Text& t, float endAlpha, float duration);
Tween DOFade(AudioSource& a, float endVolume, float duration);  ///< volume
Tween DOAnchorPos(RectTransform& r, Vector2 end, float duration, bool snapping = false);

}  // namespace zaz::tween
