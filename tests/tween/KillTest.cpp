/*
 * Ends tweens early in different ways: by handle, by target, from inside callbacks, and by
 * destroying the object or component they belong to. The tests count callbacks and then step on,
 * so that a tween that should be gone has time to betray itself. Killing drops the callbacks and
 * leaves values where they are, while completing jumps to the end and runs the callbacks before
 * the call returns. A sequence shields its children from a kill by target, so it has to be killed
 * itself or be given that target.
 */
#include "TweenFixture.h"

#include <algorithm>

#include "engine/Render.h"

namespace zaz::tween {
namespace {

using KillTest = TweenTest;

TEST_F(KillTest, KillDropsCallbacksAndKillWithCompleteJumpsToTheEnd) {
  Transform& dropped = Make("dropped");
  Transform& completed = Make("completed");
  int droppedCalls = 0, completedCalls = 0;
  DOLocalMoveX(dropped, 1, 1).OnCompleteUnbound([&] { ++droppedCalls; });
  DOScale(dropped, 2, 1).OnCompleteUnbound([&] { ++droppedCalls; });
  DOLocalMoveX(completed, 5, 1).OnCompleteUnbound([&] { ++completedCalls; });
  // Its delay of 2 s is not over when it is completed at 0.5 s, so it has not started moving.
  // Being relative, it needs a start to add 3 to: 0 + 3.
  DOLocalMoveY(completed, 3, 1).SetRelative().SetDelay(2).OnCompleteUnbound([&] { ++completedCalls; });
  Seconds(0.5);
  // Kept so that the check after three more seconds can tell a stopped tween from one that ran on
  // to 1.
  const float x = dropped.localPosition.x;

  EXPECT_EQ(Kill(dropped), 2);
  EXPECT_EQ(Kill(completed, /*complete=*/true), 2);
  EXPECT_EQ(completedCalls, 2) << "completing runs the callbacks at once";
  EXPECT_FLOAT_EQ(completed.localPosition.x, 5);
  EXPECT_FLOAT_EQ(completed.localPosition.y, 3) << "a delayed tween reads its start when completed";
  EXPECT_FALSE(IsTweening(dropped));
  EXPECT_FALSE(IsTweening(completed));

  Seconds(3);
  EXPECT_EQ(droppedCalls, 0);
  EXPECT_EQ(completedCalls, 2);
  EXPECT_FLOAT_EQ(dropped.localPosition.x, x) << "a killed tween stays where it was";
}

TEST_F(KillTest, HandleKillAndCompleteAreSafeAfterTheEnd) {
  Transform& t = Make();
  int calls = 0;
  Tween tw = DOLocalMoveX(t, 1, 0.1f).OnCompleteUnbound([&] { ++calls; });
  Seconds(0.5);
  EXPECT_FALSE(tw.IsActive());
  tw.Complete();
  tw.Kill();
  // The tween has ended, so its handle takes neither loops nor a callback: had this one been
  // attached and run, calls would be 11 or more.
  tw.SetLoops(3).OnCompleteUnbound([&] { calls += 10; });
  Seconds(1);
  EXPECT_EQ(calls, 1);
  Tween none;
  none.Kill(true);
  EXPECT_FALSE(none.IsActive());
}

TEST_F(KillTest, CallbackMayKillItsOwnTargetAndStartNewTweensOnIt) {
  // "Scale to 0 with a tween of duration 0 and kill its tweens when that
  // completes": the callback kills the target it was tweening.
  Transform& t = Make();
  DOLocalRotate(t, {0, 0, 90}, 1);  // still running when the callback kills
  // With a duration of 0 the scale ends in the first frame, and this callback runs while that
  // tween is still being finished. The kill must take the rotation but spare the move, which is
  // made after it.
  DOScale(t, 0, 0).OnCompleteUnbound([&] {
    Kill(t);
    DOLocalMoveX(t, 1, 0.5f);
  });
  Frames(1);
  EXPECT_EQ(t.localScale, Vector3(0, 0, 0));
  // Read after the kill, so any later turning would show as a difference.
  const float angle = t.localEulerAngles.z;
  Seconds(1);
  EXPECT_FLOAT_EQ(t.localEulerAngles.z, angle) << "killed by the callback";
  EXPECT_FLOAT_EQ(t.localPosition.x, 1) << "made by the callback after the kill";
}

TEST_F(KillTest, CallbackKillingATweenDueTheSameFrameDropsItsCallback) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  int bCalls = 0;
  // Both tweens are due at frame 30 and this one was made first, so its callback runs first. The
  // other's callback must be looked up again after it, not taken from a list drawn up earlier.
  DOLocalMoveX(a, 1, 0.5f).OnCompleteUnbound([&] { Kill(b); });
  DOLocalMoveX(b, 1, 0.5f).OnCompleteUnbound([&] { ++bCalls; });
  Seconds(1);
  EXPECT_EQ(bCalls, 0);
}

TEST_F(KillTest, CallbackMayCompleteAnotherTween) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  std::vector<int> order;
  DOLocalMoveX(a, 1, 0.5f).OnCompleteUnbound([&] {
    order.push_back(1);
    // The other tween has more than four seconds left. Its callback runs nested in this call,
    // between the two entries.
    Kill(b, true);
    order.push_back(3);
  });
  DOLocalMoveX(b, 1, 5).OnCompleteUnbound([&] { order.push_back(2); });
  Seconds(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(b.localPosition.x, 1);
}

TEST_F(KillTest, CallbacksMayCreateManyTweensWhileTheyRun) {
  // The pool grows while a callback runs; nothing may move under it.
  std::vector<Transform*> objects;
  for (int i = 0; i < 600; ++i) objects.push_back(&Make());
  int finished = 0;
  DOLocalMoveX(*objects[0], 1, 0.1f).OnCompleteUnbound([&] {
    for (Transform* o : objects) DOLocalMoveY(*o, 1, 0.1f).OnCompleteUnbound([&] { ++finished; });
    ++finished;
  });
  Seconds(0.5);
  // 600 tweens made inside the callback, plus the callback's own count after the loop. That last
  // count uses a capture once the pool has grown, so it fails if the callback was moved or freed
  // meanwhile.
  EXPECT_EQ(finished, 601);
  for (Transform* o : objects) EXPECT_FLOAT_EQ(o->localPosition.y, 1);
}

TEST_F(KillTest, TweenOfADestroyedObjectIsDroppedQuietly) {
  SceneObject& o = scene.CreateObject("doomed");
  float value = 0;
  int sets = 0, calls = 0;
  // The address of the value serves as the target, while the handle ties the tween's life to the
  // object. The setter therefore has to stop with the object even though the value lives on.
  To(
      scene, &value, o.handle(), [&] { return value; },
      [&](float v) {
        value = v;
        ++sets;
      },
      1.0f, 1)
      .OnCompleteUnbound([&] { ++calls; });
  DOScale(o.transform(), 3, 1).OnCompleteUnbound([&] { ++calls; });
  Seconds(0.25);
  scene.Destroy(o);
  Frames(1);  // removed at the end of this frame
  // Counted after the frame in which the object is removed, since the setter may still run during
  // that frame.
  const int setsBefore = sets;
  Seconds(2);
  EXPECT_EQ(sets, setsBefore) << "no setter call once the object is gone";
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ActiveCount(scene), 0u);
}

TEST_F(KillTest, TweenOfARemovedComponentIsDropped) {
  SceneObject& o = scene.CreateObject("sprite");
  auto& sprite = o.AddComponent<SpriteRenderer>();
  int calls = 0;
  Tween fade = DOFade(sprite, 0, 1).OnCompleteUnbound([&] { ++calls; });
  Seconds(0.25);
  EXPECT_LT(sprite.color.a, 1);
  // The component goes and its object stays, so the tween must follow the component's life, not
  // the object's.
  scene.Destroy(sprite);
  Seconds(2);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(calls, 0);
}

TEST_F(KillTest, OwnerlessTweenLivesUntilItEnds) {
  float value = 0;
  int calls = 0;
  // The empty owner ties it to nothing. The captured locals must then outlive the tween, which
  // they do: it ends at 0.5 s and the test steps a full second.
  To(
      scene, &value, {}, [&] { return value; }, [&](float v) { value = v; }, 2.0f, 0.5f)
      .OnCompleteUnbound([&] { ++calls; });
  Seconds(1);
  EXPECT_FLOAT_EQ(value, 2);
  EXPECT_EQ(calls, 1);
}

TEST_F(KillTest, KillByTargetLeavesTweensInsideASequence) {
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.Append(DOLocalMoveX(t, 1, 1));
  EXPECT_EQ(Kill(t), 0) << "the sequence owns it; kill the sequence instead";
  Seconds(1.5);
  EXPECT_FLOAT_EQ(t.localPosition.x, 1);
  EXPECT_EQ(Kill(scene, nullptr), 0) << "a null target matches nothing";
}

TEST_F(KillTest, ASequenceHasNoTargetUnlessGivenOne) {
  // An endless float held by a sequence: killing the object's own tweens
  // (a pose reset) must not reach it, nor the shake nested inside it.
  Transform& t = Make();
  // The target is null and the owner is the object: the target decides what a kill by target
  // reaches, the owner how long the sequence may live.
  Sequence untargeted = NewSequence(scene, nullptr, t.gameObject().handle());
  untargeted.Append(DOShakePosition(t, 1, Vector3{0, 2, 0}, 10, 90, false, false)).SetLoops(-1);
  Sequence targeted = NewSequence(scene, &t);
  targeted.Append(DOLocalMoveX(t, 5, 2));
  DOScale(t, 2, 1);
  Seconds(0.3);

  EXPECT_EQ(Kill(t), 2) << "the scale tween and the sequence given this target";
  EXPECT_FALSE(targeted.IsActive());
  EXPECT_TRUE(untargeted.IsActive());
  EXPECT_FALSE(IsTweening(t)) << "a sequence without a target tweens nothing by name";
  float lowest = 0, highest = 0;
  // 150 frames are 2.5 s, several times round a shake of 1 s, so the range is taken across loop
  // starts too.
  for (int frame = 0; frame < 150; ++frame) {
    Frames(1);
    lowest = std::min(lowest, t.localPosition.y);
    highest = std::max(highest, t.localPosition.y);
  }
  EXPECT_GT(highest - lowest, 0.5f) << "the float still shakes, loop after loop";
  EXPECT_FLOAT_EQ(t.localScale.x, t.localScale.y) << "the scale stayed where the kill left it";
}

TEST_F(KillTest, KillingASequenceChildLetsTheRestPlay) {
  Transform& t = Make();
  int calls = 0, childCalls = 0;
  Sequence s = NewSequence(scene);
  Tween first = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear).OnCompleteUnbound([&] { ++childCalls; });
  s.Append(first).Append(DOLocalMoveY(t, 1, 1).SetEase(Ease::Linear));
  s.OnCompleteUnbound([&] { ++calls; });
  Seconds(0.5);
  first.Kill();
  Seconds(0.5);
  // x stops at half its way, but the killed child keeps its place on the timeline. The next one
  // still starts at 1 s, stands at 0.5 at 1.5 s, and the sequence completes at 2 s.
  EXPECT_NEAR(t.localPosition.x, 0.5f, 1e-4f);
  EXPECT_EQ(childCalls, 0);
  Seconds(0.5);
  EXPECT_NEAR(t.localPosition.y, 0.5f, 1e-4f);
  Seconds(0.5);
  EXPECT_EQ(calls, 1);
}

TEST_F(KillTest, SequenceKilledFromItsOwnCallbackStopsThere) {
  Transform& t = Make();
  int completions = 0;
  Sequence s = NewSequence(scene, &t);
  // The sequence was given t as its target, so this kill reaches the very sequence that is running
  // the callback. It must stop between two steps: y does not move and no completion follows.
  s.Append(DOLocalMoveX(t, 1, 0.5f)).AppendCallback([&] { Kill(t); }).Append(DOLocalMoveY(t, 1, 0.5f));
  s.OnCompleteUnbound([&] { ++completions; });
  Seconds(2);
  EXPECT_FLOAT_EQ(t.localPosition.x, 1);
  EXPECT_FLOAT_EQ(t.localPosition.y, 0);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(ActiveCount(scene), 0u);
}

TEST_F(KillTest, SequenceCompletedFromItsOwnCallbackPlaysToTheEnd) {
  Transform& t = Make();
  int completions = 0;
  Sequence s = NewSequence(scene, &t);
  // The same shape as the test before, but completing. The y move, due to take another half
  // second, is finished from within the callback, so all is done by 0.5 s, and the completion runs
  // once although the sequence was already playing when asked.
  s.Append(DOLocalMoveX(t, 1, 0.5f)).AppendCallback([&] { Kill(t, true); }).Append(DOLocalMoveY(t, 1, 0.5f));
  s.OnCompleteUnbound([&] { ++completions; });
  Seconds(0.5);
  EXPECT_FLOAT_EQ(t.localPosition.y, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace zaz::tween
