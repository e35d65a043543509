// Destroy takes effect at the end of the frame; handles stop resolving after,
// and a claimed instance goes back to what it replaced while that lives.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "SceneFixture.h"

namespace zaz::test {
namespace {

using Destroying = JournalFixture;

// Updates run in creation order, so killer calls Destroy before victim and child have updated in
// that frame, and watcher, made last, looks at the scene after the call.
TEST_F(Destroying, ObjectLivesOutItsFrameThenGoesWithItsChildren) {
  auto& killer = scene().CreateObject("killer").AddComponent<Recorder>(j, "killer");
  SceneObject& victim = scene().CreateObject("victim");
  victim.tag = "Doomed";
  auto& victimRec = victim.AddComponent<Recorder>(j, "victim");
  SceneObject& child = scene().CreateObject("child", &victim.transform());
  auto& childRec = child.AddComponent<Recorder>(j, "child");
  SceneObject& grandchild = scene().CreateObject("grandchild", &child.transform());
  auto& watcher = scene().CreateObject("watcher").AddComponent<Recorder>(j, "watcher");
  // Gets Awake and Start out of the way, so the next frame is an ordinary one.
  Step();

  // Handles are taken while the objects live, because the references may not be used once the
  // removal has run.
  const ObjectHandle victimHandle = victim.handle(), childHandle = child.handle(), grandHandle = grandchild.handle();
  const ComponentHandle<Recorder> recHandle(&childRec);
  bool foundDuringFrame = false, taggedDuringFrame = false;
  killer.onceUpdate = [&] { scene().Destroy(victim); };
  // This runs again in the last Step and overwrites both flags, so they are checked before that.
  watcher.onUpdate = [&] {
    foundDuringFrame = scene().Find("victim") == &victim && scene().Find("grandchild") == &grandchild;
    taggedDuringFrame = scene().FindObjectsWithTag("Doomed").size() == 1;
  };
  j.clear();
  Step();

  EXPECT_TRUE(foundDuringFrame);
  EXPECT_TRUE(taggedDuringFrame);
  EXPECT_EQ(Count(j, "victim update"), 1) << "a destroyed object still runs out its frame";
  EXPECT_EQ(Count(j, "child update"), 1);
  EXPECT_EQ(Count(j, "victim destroy"), 1);
  EXPECT_EQ(Count(j, "child destroy"), 1);
  EXPECT_EQ(scene().Find("victim"), nullptr);
  EXPECT_EQ(scene().FindIncludingInactive("grandchild"), nullptr);
  EXPECT_FALSE(victimHandle.Alive());
  EXPECT_FALSE(childHandle.Alive());
  EXPECT_FALSE(grandHandle.Alive());
  EXPECT_EQ(recHandle.Get(), nullptr);
  // Only killer and watcher remain.
  EXPECT_EQ(scene().objectCount(), 2u);
  (void)victimRec;

  j.clear();
  Step();
  EXPECT_EQ(Count(j, "victim update"), 0);
}

// A handle pairs a slot index with a generation. The second object gets the same index, so only
// the changed generation keeps the old handle from resolving to it.
TEST_F(Destroying, RecycledSlotDoesNotResolveAnOldHandle) {
  SceneObject& first = scene().CreateObject("first");
  const ObjectHandle old = first.handle();
  scene().Destroy(first);
  // The slot comes free when the frame carries out the removal, so this has to precede the next
  // CreateObject.
  Step();
  SceneObject& second = scene().CreateObject("second");
  EXPECT_EQ(second.handle().index(), old.index()) << "the slot is reused";
  EXPECT_NE(second.handle().generation(), old.generation());
  EXPECT_EQ(old.Get(), nullptr);
  EXPECT_EQ(second.handle().Get(), &second);
  EXPECT_FALSE(ObjectHandle{}.Alive());
}

// Unlike an object, which can still be found until its frame ends, a component drops out of
// lookups as soon as Destroy is called. Its OnDestroy and its removal from the object still wait
// for the Step.
TEST_F(Destroying, DestroyingAComponentRemovesJustIt) {
  SceneObject& o = scene().CreateObject("o");
  auto& keep = o.AddComponent<Recorder>(j, "keep");
  auto& drop = o.AddComponent<Recorder>(j, "drop");
  Step();
  const ComponentHandle<Recorder> dropHandle(&drop);
  scene().Destroy(drop);
  EXPECT_EQ(o.GetComponent<Recorder>(), &keep);
  EXPECT_EQ(o.GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(dropHandle.Get(), nullptr) << "a component pending removal does not resolve";
  scene().Destroy(keep);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  // Cleared after both Destroy calls, so the destroy lines counted below must come from the Step
  // itself.
  j.clear();
  Step();
  EXPECT_EQ(Count(j, "drop destroy"), 1);
  EXPECT_EQ(Count(j, "keep destroy"), 1);
  EXPECT_TRUE(o.components().empty());
  EXPECT_TRUE(o.handle().Alive());
  EXPECT_EQ(scene().Find("o"), &o);
}

// Awake has already run inside AddComponent, so it is paired with an OnDestroy even though Start
// and Update never happen. The second frame would show a repeated destroy.
TEST_F(Destroying, ComponentDestroyedBeforeItStartsNeverStarts) {
  auto& c = scene().CreateObject("o").AddComponent<Recorder>(j, "c");
  scene().Destroy(c);
  Step(2);
  EXPECT_EQ(j, (Journal{"c awake", "c destroy"}));
}

TEST_F(Destroying, ObjectDestroyedFromOnDestroyGoesInTheSameFrame) {
  auto& first = scene().CreateObject("first").AddComponent<Recorder>(j, "first");
  auto& second = scene().CreateObject("second").AddComponent<Recorder>(j, "second");
  const ObjectHandle secondHandle = second.gameObject().handle();
  // Runs while the frame is already removing objects, so that pass has to pick up requests added
  // during it.
  first.onDestroy = [&] { scene().Destroy(second.gameObject()); };
  Step();
  scene().Destroy(first.gameObject());
  Step();
  EXPECT_FALSE(secondHandle.Alive());
  EXPECT_EQ(Count(j, "second destroy"), 1);
  EXPECT_EQ(scene().objectCount(), 0u);
}

// The hook adds a child to an object whose removal is under way. No one calls Destroy on that
// child, so it has to be taken along with its parent.
TEST_F(Destroying, ChildMadeByOnDestroyUnderTheDyingObjectDoesNotDangle) {
  auto& parent = scene().CreateObject("parent").AddComponent<Recorder>(j, "parent");
  ObjectHandle spawned;
  parent.onDestroy = [&] {
    SceneObject& late = scene().CreateObject("late", &parent.transform());
    late.AddComponent<Recorder>(j, "late");
    spawned = late.handle();
  };
  scene().Destroy(parent.gameObject());
  Step();
  // The late child goes too, with its own OnDestroy, and leaves nothing behind.
  EXPECT_FALSE(spawned.Alive());
  EXPECT_EQ(Count(j, "late destroy"), 1);
  EXPECT_EQ(scene().objectCount(), 0u);
  // One more frame, in which a leftover reference to the removed child could still be followed.
  Step();
}

// Moving the child to keeper does not rescue it, as it was already going with its parent. It must
// then be unlinked from the new parent, or keeper would be left with a dead child.
TEST_F(Destroying, ObjectMovedOutByAHookIsStillRemovedCleanly) {
  SceneObject& keeper = scene().CreateObject("keeper");
  auto& parent = scene().CreateObject("parent").AddComponent<Recorder>(j, "parent");
  SceneObject& child = scene().CreateObject("child", &parent.transform());
  parent.onDestroy = [&] { child.transform().SetParent(&keeper.transform()); };
  const ObjectHandle childHandle = child.handle();
  scene().Destroy(parent.gameObject());
  Step();
  EXPECT_FALSE(childHandle.Alive());
  EXPECT_EQ(keeper.transform().childCount(), 0);
  Step();
}

// Children are reported before their parent, hence leaf ahead of root.
TEST_F(Destroying, SystemsHearOfEveryRemovedObject) {
  auto& system = scene().GetSystem<CallbackSystem>();
  std::vector<std::string> removed;
  // Copies the name during the call, as the object is gone by the time the list is compared.
  system.onRemoved = [&](SceneObject& o) { removed.push_back(o.name); };
  SceneObject& root = scene().CreateObject("root");
  scene().CreateObject("leaf", &root.transform());
  scene().Destroy(root);
  Step();
  EXPECT_EQ(removed, (std::vector<std::string>{"leaf", "root"}));
}

TEST_F(Destroying, TearingDownTheSceneRunsOnDestroyButNoTriggerHooks) {
  auto& a = AddBox(scene(), "a", 0, 0);
  // Boxes 1 wide with centres 0.5 apart overlap, so the pair is touching when the scene goes.
  AddBox(scene(), "b", 0.5f, 0);
  auto& rec = a.gameObject().AddComponent<Recorder>(j, "a");
  Scene& leaving = scene();  // scene_ is already null while it is deleted
  // Creating an object from a hook during teardown must be tolerated. It has no Recorder, so it
  // adds no line to the journal.
  rec.onDestroy = [&leaving] { leaving.CreateObject("made while leaving"); };
  Step();
  // Without a touching pair, the missing exit line below would prove nothing.
  ASSERT_EQ(Count(j, "a enter b"), 1);
  j.clear();
  scene_.reset();
  // Comparing the whole journal also rules out "a exit b".
  EXPECT_EQ(j, Journal{"a destroy"});
}

// A removed object's memory is reused for the next one made: nothing of the
// old one may show through.
TEST_F(Destroying, AnObjectMadeAfterARemovalStartsFresh) {
  // The name and tag are longer than the short strings that common std::string implementations
  // store in place, so reuse also meets strings with memory of their own.
  SceneObject& old = scene().CreateObject("an old object with a long name");
  old.tag = "an old tag longer than a short one";
  old.transform().localPosition = {3, 4, 5};
  old.transform().localEulerAngles = {0, 0, 90};
  old.transform().localScale = {2, 2, 2};
  old.SetActive(false);
  scene().CreateObject("old child", &old.transform()).AddComponent<Recorder>(j, "old child");
  old.AddComponent<Recorder>(j, "old");
  (void)old.transform().position();  // its world values cached
  const ObjectHandle oldHandle = old.handle();
  Step();
  scene().Destroy(old);
  Step();
  ASSERT_FALSE(oldHandle.Alive());

  // One short and one long name, to replace the old string both ways. Each pass destroys its
  // object, so the next one is again made after a removal.
  for (const char* name : {"b", "a fresh object with a long name"}) {
    SceneObject& o = scene().CreateObject(name);
    EXPECT_EQ(o.name, name);
    EXPECT_EQ(o.tag, "");
    EXPECT_TRUE(o.activeSelf());
    EXPECT_FALSE(o.pendingDestroy());
    EXPECT_TRUE(o.components().empty());
    EXPECT_EQ(o.transform().childCount(), 0);
    EXPECT_EQ(o.transform().parent(), nullptr);
    // World values are read as well as local ones, because a cache kept from the old object would
    // still give (3, 4, 5).
    EXPECT_EQ(o.transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(o.transform().eulerAngles(), Vector3(0, 0, 0));
    EXPECT_EQ(o.transform().lossyScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(o.handle().Alive());
    EXPECT_FALSE(o.handle() == oldHandle);
    EXPECT_FALSE(oldHandle.Alive());
    EXPECT_EQ(scene().Find(name), &o);
    // The position was read above and may be cached. The child sits at its parent's origin, so it
    // reads (1, 0, 0) only if this write is noticed.
    o.transform().localPosition = {1, 0, 0};
    SceneObject& child = scene().CreateObject("child", &o.transform());
    EXPECT_EQ(child.transform().position(), Vector3(1, 0, 0));
    scene().Destroy(o);
    Step();
  }
  EXPECT_EQ(scene().objectCount(), 0u);
}

// A scene's one component of a kind, as the game's managers are.
struct OneOfAKind : Component {
  // One pointer per thread, shared by the scenes on that thread.
  static thread_local OneOfAKind* instance;
  void Awake() override { claim.Take(instance, this); }
  // Also runs when another component holds the instance, as for a when the first scene goes first;
  // the pointer must then stay on b.
  void OnDestroy() override { claim.Release(instance, this); }
  InstanceClaim<OneOfAKind> claim;
};
thread_local OneOfAKind* OneOfAKind::instance = nullptr;

// A second scene on the thread (a record played again while a game's scene
// waits) has the instance for its life, then hands it back to the first; if
// the first went before it, to nobody rather than to freed memory.
TEST(InstanceClaims, ASecondSceneHandsTheInstanceBackToTheOneItReplacedWhileThatOneLives) {
  // Both orders of teardown are tried, since the second scene's release ends differently: on a if
  // the first scene still lives, on null if it has gone.
  for (const bool firstGoesFirst : {false, true}) {
    SCOPED_TRACE(firstGoesFirst ? "the first scene goes first" : "the second scene goes first");
    auto first = std::make_unique<Scene>(1);
    OneOfAKind& a = first->CreateObject("a").AddComponent<OneOfAKind>();
    first->Step(0);
    EXPECT_EQ(OneOfAKind::instance, &a);
    auto second = std::make_unique<Scene>(2);
    // AddComponent runs Awake, so b takes the instance over from a here.
    OneOfAKind& b = second->CreateObject("b").AddComponent<OneOfAKind>();
    second->Step(0);
    EXPECT_EQ(OneOfAKind::instance, &b);
    if (firstGoesFirst) {
      first.reset();
      EXPECT_EQ(OneOfAKind::instance, &b);
      second.reset();
      // The component b replaced no longer exists, so there is nothing to hand back to.
      EXPECT_EQ(OneOfAKind::instance, nullptr);
    } else {
      second.reset();
      EXPECT_EQ(OneOfAKind::instance, &a);
      first.reset();
      EXPECT_EQ(OneOfAKind::instance, nullptr);
    }
  }
}

}  // namespace
}  // namespace zaz::test
