// The ready-made tweens of transforms, cameras, renderers, interface elements
// and audio sources, and the scene-wide queries. Each tween's target is the
// object it animates (the Transform*, the Camera*, ...) and its owner is that
// object's scene object, so it dies quietly with it.

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace zaz::tween {

namespace {

// Turns each animation into a getter and a setter over one field or accessor pair of an engine
// object, and hands both to the scene's TweenManager, which owns the tween and gives back a
// handle. Plain local fields are written through their address, while world position, Euler angles
// and anchored position go through the object's own functions. Tweens of components other than the
// transform get a second step that binds them to that component. Kills and queries go by target
// address, so a shortcut and the Kill meant to end it must name the same object. No state is kept
// here.
TweenManager& Manager(Scene& scene) { return scene.GetSystem<TweenManager>(); }
TweenManager& Manager(Transform& t) { return Manager(t.gameObject().scene()); }
ObjectHandle Owner(const Transform& t) { return t.gameObject().handle(); }

// Tweens of a component also die with the component, not only its object.
Tween ForComponent(Tween t, const Component& c) {
  // The creation calls take only the owner's handle, so the component has to be attached
  // afterwards, through the manager that made the tween. The handle comes back unchanged, which
  // lets a shortcut return it directly.
  t.manager()->BindComponent(t, c);
  return t;
}

// The lambdas hold the field's address (a transform never moves while its
// object lives), which keeps each std::function free of heap storage.
Tween LocalVector(Transform& t, Vector3 end, float duration, Vector3 Transform::*field) {
  // The member pointer is resolved once, here, so each frame's write is a plain store through one
  // captured pointer.
  Vector3* v = &(t.*field);
  return Manager(t).ToVector(
      &t, Owner(t), [v] { return *v; }, [v](Vector3 x) { *v = x; }, end, duration);
}

// Narrows two member pointers to the address of one float: localPosition with y gives
// &t.localPosition.y. The other axes are never written, so an x and a y tween can run on the same
// field together.
Tween LocalAxis(Transform& t, float end, float duration, Vector3 Transform::*field, float Vector3::*axis) {
  float* v = &((t.*field).*axis);
  return Manager(t).ToFloat(
      &t, Owner(t), [v] { return *v; }, [v](float x) { *v = x; }, end, duration);
}

Tween WorldAxis(Transform& t, float end, float duration, float Vector3::*axis) {
  // World position is reached through functions, so there is no float whose address could be kept;
  // the transform and the axis are captured instead.
  Transform* tr = &t;
  return Manager(t).ToFloat(
      tr, Owner(t), [tr, axis] { return tr->position().*axis; },
      [tr, axis](float v) {
        // The position is read again at every write, so the other two axes keep what something
        // else gave them since the last frame. With the transform at (2, 5, 0), an x tween writing
        // 3 sets (3, 5, 0).
        Vector3 p = tr->position();
        p.*axis = v;
        tr->SetPosition(p);
      },
      end, duration);
}

// All the field shakes end here. The manager's shake offsets start and end at zero, so a shake
// that runs its full length leaves the field where it began.
Tween ShakeLocal(Transform& t, Vector3 Transform::*field, const TweenManager::ShakeParams& p) {
  Vector3* v = &(t.*field);
  return Manager(t).Shake(
      &t, Owner(t), [v] { return *v; }, [v](Vector3 x) { *v = x; }, p);
}

TweenManager::ShakeParams MakeShake(float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                                    bool fadeOut, ShakeRandomness mode) {
  // Filled by field name, so reordering ShakeParams cannot silently swap two numbers.
  TweenManager::ShakeParams p;
  p.duration = duration;
  p.strength = strength;
  p.vibrato = vibrato;
  p.randomness = randomness;
  p.snapping = snapping;
  p.fadeOut = fadeOut;
  p.mode = mode;
  return p;
}

// Works for a component with a public color field. The raw pointer in the lambdas is valid only
// while the component exists, hence the binding: the owner's handle alone would let the tween
// outlive a component removed from a living object.
template <class C>
Tween ColorOf(C& c, Color end, float duration) {
  C* p = &c;
  return ForComponent(
      Manager(c.scene()).ToColor(
          p, c.gameObject().handle(), [p] { return p->color; }, [p](Color v) { p->color = v; }, end, duration),
      c);
}

// Writes the alpha only, leaving r, g and b to other code. A ColorOf tween on the same component
// writes alpha as well, so the two would compete for it.
template <class C>
Tween AlphaOf(C& c, float end, float duration) {
  C* p = &c;
  return ForComponent(
      Manager(c.scene()).ToFloat(
          p, c.gameObject().handle(), [p] { return p->color.a; }, [p](float v) { p->color.a = v; }, end, duration),
      c);
}

}  // namespace

// Generic ------------------------------------------------------------------------

Tween To(Scene& scene, const void* target, ObjectHandle owner, std::function<float()> get,
         std::function<void(float)> set, float end, float duration) {
  // The functions arrive by value and are moved on, which spares a second copy. Unlike the
  // component shortcuts, the tween is tied to the owner alone; whatever the lambdas point at must
  // last as long as that.
  return Manager(scene).ToFloat(target, owner, std::move(get), std::move(set), end, duration);
}

Tween To(Scene& scene, const void* target, ObjectHandle owner, std::function<Vector3()> get,
         std::function<void(Vector3)> set, Vector3 end, float duration) {
  return Manager(scene).ToVector(target, owner, std::move(get), std::move(set), end, duration);
}

Tween To(Scene& scene, const void* target, ObjectHandle owner, std::function<Color()> get,
         std::function<void(Color)> set, Color end, float duration) {
  return Manager(scene).ToColor(target, owner, std::move(get), std::move(set), end, duration);
}

Sequence NewSequence(Scene& scene, const void* target, ObjectHandle owner) {
  return Manager(scene).NewSequence(target, owner);
}

int Kill(Scene& scene, const void* target, bool complete) {
  // FindSystem may yield null, in which case the scene has no tweens and the answer is 0.
  TweenManager* m = scene.FindSystem<TweenManager>();
  return m ? m->KillTarget(target, complete) : 0;
}

// The transform shortcuts all use this address as target, so moves, rotations, scales and shakes
// of the transform are ended together.
int Kill(Transform& t, bool complete) { return Kill(t.gameObject().scene(), &t, complete); }

int Kill(Camera& c, bool complete) { return Kill(c.scene(), &c, complete); }

bool IsTweening(Scene& scene, const void* target) {
  TweenManager* m = scene.FindSystem<TweenManager>();
  return m && m->IsTweening(target);
}

bool IsTweening(Transform& t) { return IsTweening(t.gameObject().scene(), &t); }

size_t ActiveCount(Scene& scene) {
  TweenManager* m = scene.FindSystem<TweenManager>();
  return m ? m->ActiveCount() : 0;
}

// Transform ------------------------------------------------------------------------

Tween DOMove(Transform& t, Vector3 end, float duration, bool snapping) {
  // Drives all three axes at once, so a DOMoveX or DOMoveY running on the same transform would be
  // overwritten or would overwrite it.
  Transform* tr = &t;
  return Manager(t)
      .ToVector(
          tr, Owner(t), [tr] { return tr->position(); }, [tr](Vector3 v) { tr->SetPosition(v); }, end, duration)
      .SetSnapping(snapping);
}

Tween DOMoveX(Transform& t, float end, float duration) { return WorldAxis(t, end, duration, &Vector3::x); }
Tween DOMoveY(Transform& t, float end, float duration) { return WorldAxis(t, end, duration, &Vector3::y); }

Tween DOLocalMove(Transform& t, Vector3 end, float duration, bool snapping) {
  return LocalVector(t, end, duration, &Transform::localPosition).SetSnapping(snapping);
}

Tween DOLocalMoveX(Transform& t, float end, float duration) {
  return LocalAxis(t, end, duration, &Transform::localPosition, &Vector3::x);
}

Tween DOLocalMoveY(Transform& t, float end, float duration) {
  return LocalAxis(t, end, duration, &Transform::localPosition, &Vector3::y);
}

// Angles are interpolated as numbers: 0 to 350 turns the long way round, as
// asked.
Tween DORotate(Transform& t, Vector3 endEuler, float duration) {
  // Goes through the accessor pair, where DOLocalRotate writes the localEulerAngles field itself.
  Transform* tr = &t;
  return Manager(t).ToVector(
      tr, Owner(t), [tr] { return tr->eulerAngles(); }, [tr](Vector3 v) { tr->SetEulerAngles(v); }, endEuler, duration);
}

Tween DOLocalRotate(Transform& t, Vector3 endEuler, float duration) {
  return LocalVector(t, endEuler, duration, &Transform::localEulerAngles);
}

// Sets z along with x and y: 1.1 becomes (1.1, 1.1, 1.1). Use the vector form to leave z at
// another value.
Tween DOScale(Transform& t, float end, float duration) { return DOScale(t, Vector3{end, end, end}, duration); }

Tween DOScale(Transform& t, Vector3 end, float duration) {
  return LocalVector(t, end, duration, &Transform::localScale);
}

Tween DOScaleX(Transform& t, float end, float duration) {
  return LocalAxis(t, end, duration, &Transform::localScale, &Vector3::x);
}

Tween DOScaleY(Transform& t, float end, float duration) {
  return LocalAxis(t, end, duration, &Transform::localScale, &Vector3::y);
}

// A number shakes a position in x and y only: the view looks down z, so a z
// offset shows nothing and would only take strength from the visible axes.
Tween DOShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                      bool fadeOut, ShakeRandomness mode) {
  // Passing a Vector3 selects the overload below, so this does not call itself. A strength of 2
  // becomes (2, 2, 0).
  return DOShakePosition(t, duration, Vector3{strength, strength, 0}, vibrato, randomness, snapping, fadeOut, mode);
}

Tween DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                      bool fadeOut, ShakeRandomness mode) {
  return ShakeLocal(t, &Transform::localPosition,
                    MakeShake(duration, strength, vibrato, randomness, snapping, fadeOut, mode));
}

// A number shakes rotation and scale on all three axes: a sprite tipped a few
// degrees about x or y reads as part of the wobble, and z scale is harmless.
Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                      ShakeRandomness mode) {
  return DOShakeRotation(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut, mode);
}

Tween DOShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                      ShakeRandomness mode) {
  // The literal false is the snapping flag, which rotation and scale shakes do not offer.
  return ShakeLocal(t, &Transform::localEulerAngles,
                    MakeShake(duration, strength, vibrato, randomness, false, fadeOut, mode));
}

Tween DOShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                   ShakeRandomness mode) {
  return DOShakeScale(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut, mode);
}

Tween DOShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                   ShakeRandomness mode) {
  return ShakeLocal(t, &Transform::localScale,
                    MakeShake(duration, strength, vibrato, randomness, false, fadeOut, mode));
}

Tween DOJump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping) {
  Transform* tr = &t;
  return Manager(t)
      .Jump(
          tr, Owner(t), [tr] { return tr->position(); }, [tr](Vector3 v) { tr->SetPosition(v); }, end, jumpPower,
          numJumps, duration)
      .SetSnapping(snapping);
}

// The vector is a parameter and is passed on as a span, a mere view. It is gone once this function
// returns, so Path must not keep the span itself.
Tween DOPath(Transform& t, std::vector<Vector3> points, float duration, int resolution) {
  Transform* tr = &t;
  return Manager(t).Path(
      tr, Owner(t), [tr] { return tr->position(); }, [tr](Vector3 v) { tr->SetPosition(v); }, points, duration,
      resolution);
}

// Lets a braced list of points be passed without building a vector. The span is made by hand from
// pointer and size, and the list's storage belongs to the caller's expression, so it too is good
// only during the call.
Tween DOPath(Transform& t, std::initializer_list<Vector3> points, float duration, int resolution) {
  Transform* tr = &t;
  return Manager(t).Path(
      tr, Owner(t), [tr] { return tr->position(); }, [tr](Vector3 v) { tr->SetPosition(v); },
      std::span<const Vector3>(points.begin(), points.size()), duration, resolution);
}

// Other targets ------------------------------------------------------------------------

Tween DOOrthoSize(Camera& c, float end, float duration) {
  // The target is the camera's own address, the one Kill(Camera&) looks for; killing the tweens of
  // its transform does not reach this one.
  Camera* cam = &c;
  return ForComponent(Manager(c.scene()).ToFloat(
                          cam, c.gameObject().handle(), [cam] { return cam->orthographicSize; },
                          [cam](float v) { cam->orthographicSize = v; }, end, duration),
                      c);
}

Tween DOColor(SpriteRenderer& r, Color end, float duration) { return ColorOf(r, end, duration); }
Tween DOFade(SpriteRenderer& r, float endAlpha, float duration) { return AlphaOf(r, endAlpha, duration); }
Tween DOColor(Image& i, Color end, float duration) { return ColorOf(i, end, duration); }
Tween DOFade(Image& i, float endAlpha, float duration) { return AlphaOf(i, endAlpha, duration); }
Tween DOColor(Text& t, Color end, float duration) { return ColorOf(t, end, duration); }
Tween DOFade(Text& t, float endAlpha, float duration) { return AlphaOf(t, endAlpha, duration); }

// An audio source fades by its volume, so AlphaOf does not fit. The end volume is passed on as
// given, with no clamping here.
Tween DOFade(AudioSource& a, float endVolume, float duration) {
  AudioSource* src = &a;
  return ForComponent(Manager(a.scene()).ToFloat(
                          src, a.gameObject().handle(), [src] { return src->volume; },
                          [src](float v) { src->volume = v; }, endVolume, duration),
                      a);
}

// The manager has no two-component tween, so the position travels as a Vector3 and xy() drops z
// again on each write. Both axes are driven: a caller that wants to move only y passes the current
// x as its end, and x is then held there for the whole duration.
Tween DOAnchorPos(RectTransform& r, Vector2 end, float duration, bool snapping) {
  RectTransform* rt = &r;
  return ForComponent(Manager(r.scene())
                          .ToVector(
                              rt, r.gameObject().handle(), [rt] { return Vector3(rt->anchoredPosition()); },
                              [rt](Vector3 v) { rt->SetAnchoredPosition(v.xy()); }, Vector3(end), duration)
                          .SetSnapping(snapping),
                      r);
}

}  // namespace zaz::tween
