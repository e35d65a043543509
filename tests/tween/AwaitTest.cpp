// Routines that await a tween, a condition, a child routine or an event:
// they go on in the same frame step where the thing they wait for happens,
// and they are ended, never resumed, when it is dropped or their owner goes.
#include <memory>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/Event.h"

namespace zaz::tween {
namespace {

// It has no behaviour of its own. Routines and callbacks are bound to it, so destroying it, or the
// object that holds it, shows what goes with an owner.
struct Owner : Component {};

/// Runs a test's hook at step 3 of every frame.
struct Ticker : Component {
  // Empty until a test sets it, hence the check in Update: calling an empty std::function throws.
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// What the routine waits for. Together with Then it picks one row of the table at the end of the
// suite.
enum class Awaits { Tween, Condition, Child, Event };
// How the wait ends: the thing awaited comes about, is taken away while the routine waits, or the
// object running the routine is destroyed.
enum class Then { Happens, Dropped, OwnerGoes };

struct AwaitCase {
  const char* name;
  Awaits what;
  Then then;
  // The entries have the form Note writes, so "resumed@30" pins both the order and the exact
  // frame. An entry that is absent matters as much: a routine that was ended leaves no "resumed".
  std::vector<std::string> journal;  ///< what happened, at which frame
};

class AwaitTest : public TweenTest, public ::testing::WithParamInterface<AwaitCase> {
 protected:
  // The tween and the event must exist before the routine starts, because Waiter reaches its await
  // inside StartRoutine. The tween starts at frame 0 in every case, even where the routine waits
  // for something else, so its callback at frame 30 (0.5 s at 60 frames a second) also shows
  // whether unrelated work went on.
  void SetUp() override {
    owner = &scene.CreateObject("owner").AddComponent<Owner>();
    target = &Make("target");
    ticker = &scene.CreateObject("ticker").AddComponent<Ticker>();
    tween = DOLocalMoveX(*target, 1, 0.5f).OnComplete(*owner, [this] { Note("callback"); });
    event = std::make_unique<Event>();
  }
  void Note(const std::string& what) { journal.push_back(what + "@" + std::to_string(scene.time.frameCount)); }

  // A local of this type sits in the coroutine's frame. Its destructor runs both when the body
  // finishes and when the frame is destroyed while suspended, so the flag tells that the frame is
  // gone, however it ended.
  struct Guard {
    bool* gone;
    ~Guard() { *gone = true; }
  };

  // Unless it is to be dropped, the child awaits just its own 0.25 s, which is 15 frames, and ends
  // at frame 15. That is well before the tween's frame 30, so the two cannot be mistaken for each
  // other in the journal.
  Routine Child() {
    Guard g{&childGone};
    if (GetParam().then == Then::Dropped) co_await tween;  // killed under it below
    co_await Wait(0.25);
    Note("child ends");
  }

  // Guard and the first Note come before the switch, so every case has them in place by the time
  // the routine suspends. "resumed" is written only if the awaited thing hands control back.
  Routine Waiter(Awaits what) {
    Guard g{&waiterGone};
    Note("before");
    switch (what) {
      case Awaits::Tween:
        co_await tween;
        break;
      case Awaits::Condition:
        co_await Until([this] { return flag; });
        break;
      case Awaits::Child:
        co_await Child();
        break;
      case Awaits::Event:
        co_await *event;
        break;
    }
    Note("resumed");
  }

  Owner* owner = nullptr;
  Transform* target = nullptr;
  Ticker* ticker = nullptr;
  Tween tween;
  std::unique_ptr<Event> event;
  // Read by the awaited condition and written by the ticker's hook. It lives in the fixture, so
  // both lambdas reach it through `this`.
  bool flag = false;
  bool waiterGone = false, childGone = false;
  std::vector<std::string> journal;
};

TEST_P(AwaitTest, GoesOnInTheStepOfWhatItWaitsForOrIsEnded) {
  const AwaitCase c = GetParam();
  // The routine runs up to its first await within this call, so "before" carries frame 0 although
  // no frame has been stepped yet.
  owner->StartRoutine(Waiter(c.what));
  ASSERT_EQ(journal, std::vector<std::string>{"before@0"});
  Frames(10);  // frame 10
  switch (c.then) {
    case Then::Happens:
      // The hook runs every frame from here on but leaves the flag false until frame 20. That
      // leaves ten more frames in which a routine that resumed too early would show up in the
      // journal.
      if (c.what == Awaits::Condition) ticker->onUpdate = [this] { flag = scene.time.frameCount >= 20; };
      break;
    case Then::Dropped:
      // For a tween the waiter itself loses what it awaits. For a child it is the child that loses
      // it, and the waiter above has to end as well, though it awaits no tween directly.
      if (c.what == Awaits::Tween || c.what == Awaits::Child) Kill(*target);
      if (c.what == Awaits::Event) event.reset();
      break;
    case Then::OwnerGoes:
      scene.Destroy(owner->gameObject());
      break;
  }
  Frames(9);  // frame 19
  // The event outlives its waiter in the case where the owner goes, so it is still fired there:
  // "fire@19" with no "resumed@19" shows that firing does not reach an ended routine. With the
  // owner alive, the routine resumes inside Fire, before another frame is stepped.
  if (c.what == Awaits::Event && event) {
    Note("fire");
    event->Fire();
  }
  Frames(41);  // frame 60: the tween, the child's wait and the condition are all long done

  EXPECT_EQ(journal, c.journal);
  // Checked for every row, the resumed and the ended alike: an ended routine must not stay
  // suspended and keep its locals alive.
  EXPECT_TRUE(waiterGone) << "its frame is destroyed, locals and all";
  if (c.what == Awaits::Child) {
    EXPECT_TRUE(childGone);
  }
  EXPECT_EQ(scene.routineCount(), 0u);
}

// Frames follow from 60 steps a second: 0.5 s gives callback@30 and 0.25 s gives child ends@15.
// Where the owner goes at frame 10, the callback is missing because it was bound to that owner.
// Where the event is destroyed, the owner and the tween are untouched, so callback@30 still comes.
INSTANTIATE_TEST_SUITE_P(
    Awaits, AwaitTest,
    ::testing::Values(
        AwaitCase{"TweenCompletes", Awaits::Tween, Then::Happens, {"before@0", "callback@30", "resumed@30"}},
        AwaitCase{"TweenKilledByItsTarget", Awaits::Tween, Then::Dropped, {"before@0"}},
        // The callback belonged to the owner too: it goes with it.
        AwaitCase{"OwnerGoesDuringATween", Awaits::Tween, Then::OwnerGoes, {"before@0"}},
        // Set at step 3 of frame 20, seen at step 4 of the same frame.
        AwaitCase{"ConditionComesTrue", Awaits::Condition, Then::Happens, {"before@0", "resumed@20", "callback@30"}},
        AwaitCase{"OwnerGoesDuringACondition", Awaits::Condition, Then::OwnerGoes, {"before@0"}},
        AwaitCase{
            "ChildEnds", Awaits::Child, Then::Happens, {"before@0", "child ends@15", "resumed@15", "callback@30"}},
        AwaitCase{"ChildEndedByItsKilledTween", Awaits::Child, Then::Dropped, {"before@0"}},
        AwaitCase{"OwnerGoesDuringAChild", Awaits::Child, Then::OwnerGoes, {"before@0"}},
        AwaitCase{"EventFires", Awaits::Event, Then::Happens, {"before@0", "fire@19", "resumed@19", "callback@30"}},
        AwaitCase{"EventDestroyed", Awaits::Event, Then::Dropped, {"before@0", "callback@30"}},
        AwaitCase{"OwnerGoesBeforeTheEvent", Awaits::Event, Then::OwnerGoes, {"before@0", "fire@19"}}),
    [](const ::testing::TestParamInfo<AwaitCase>& p) { return std::string(p.param.name); });

using AwaitMore = TweenTest;

// The tween handle is taken by value and so is kept in the coroutine's frame across the wait. The
// journal is a reference and has to outlive the routine.
Routine AwaitThenNote(Tween t, std::vector<std::string>& journal) {
  co_await t;
  journal.push_back("resumed");
}

TEST_F(AwaitMore, KillWithCompleteResumesTheRoutineAtOnceAfterTheCallback) {
  Owner& owner = scene.CreateObject("owner").AddComponent<Owner>();
  Transform& t = Make();
  std::vector<std::string> journal;
  Tween tw = DOLocalMoveX(t, 1, 1).OnComplete(owner, [&] { journal.push_back("callback"); });
  owner.StartRoutine(AwaitThenNote(tw, journal));
  Frames(3);
  // Three frames into a tween of sixty, so neither entry could come from its natural end. Both are
  // written before Kill returns, as no frame is stepped before the check.
  Kill(t, /*complete=*/true);
  EXPECT_EQ(journal, (std::vector<std::string>{"callback", "resumed"}));
  EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(AwaitMore, ATweenInASequenceWakesItsRoutineWhenTheSequenceReachesItsEnd) {
  Owner& owner = scene.CreateObject("owner").AddComponent<Owner>();
  Transform& t = Make();
  std::vector<std::string> journal;
  Tween first = DOLocalMoveX(t, 1, 0.5f);
  Sequence seq = NewSequence(scene, &t, t.gameObject().handle());
  seq.Append(first).Append(DOLocalMoveY(t, 1, 0.5f));
  owner.StartRoutine(AwaitThenNote(first, journal));
  Frames(29);
  EXPECT_TRUE(journal.empty());
  // Frame 30 is the end of the first child, while the sequence runs on to frame 60. The routine
  // wakes at its own tween's end and does not wait for the whole sequence.
  Frames(1);
  EXPECT_EQ(journal, std::vector<std::string>{"resumed"});
  EXPECT_FLOAT_EQ(t.localPosition.x, 1);
}

TEST_F(AwaitMore, ATweenInASequenceEndsItsRoutineWithTheSequenceNotWithATargetKill) {
  Owner& owner = scene.CreateObject("owner").AddComponent<Owner>();
  Transform& t = Make();
  std::vector<std::string> journal;
  Tween first = DOLocalMoveX(t, 1, 0.5f);
  Sequence seq = NewSequence(scene);
  seq.Append(first);
  owner.StartRoutine(AwaitThenNote(first, journal));
  Frames(5);
  EXPECT_EQ(Kill(t), 0) << "the sequence holds it, out of reach of a kill by target";
  EXPECT_EQ(scene.routineCount(), 1u);
  // The routine is gone as soon as the sequence is killed, with no frame in between. The 60 frames
  // that follow would expose a late resume.
  seq.Kill();
  EXPECT_EQ(scene.routineCount(), 0u);
  Frames(60);
  EXPECT_TRUE(journal.empty());
}

TEST_F(AwaitMore, ACallbackGoesWithTheComponentThatWroteItUnlessUnbound) {
  SceneObject& holder = scene.CreateObject("holder");
  Owner& writer = holder.AddComponent<Owner>();
  Transform& t = Make();
  int bound = 0, unbound = 0;
  DOLocalMoveX(t, 1, 0.5f).OnComplete(writer, [&] { ++bound; });
  DOLocalMoveY(t, 1, 0.5f).OnCompleteUnbound([&] { ++unbound; });
  Frames(5);
  // Both tweens are 5 frames into 30. Only the callback bound to the destroyed component is lost;
  // the unbound one has no such tie and still counts.
  scene.Destroy(writer);  // the object stays
  Frames(40);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(unbound, 1);
  EXPECT_FLOAT_EQ(t.localPosition.x, 1) << "the tween itself runs on: its owner is the target's object";
}

TEST(SceneHandles, HandlesFromASceneThatIsGoneReadAsEmpty) {
  ObjectHandle object;
  ComponentHandle<Owner> component;
  Tween tween;
  {
    auto first = std::make_unique<Scene>(1);
    SceneObject& o = first->CreateObject("o");
    object = o.handle();
    component = ComponentHandle<Owner>(&o.AddComponent<Owner>());
    tween = DOLocalMoveX(o.transform(), 1, 1);
    ASSERT_TRUE(object.Alive());
    ASSERT_TRUE(tween.IsActive());
  }
  // A new scene takes the same table slot (and likely the same address) and
  // an object of the same slot in it.
  Scene second(2);
  SceneObject& o2 = second.CreateObject("o2");
  // The second scene gets a tween as well as an object, so an old handle that looked things up by
  // slot alone would find something here and wrongly read as alive.
  DOLocalMoveX(o2.transform(), 1, 1);
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(component.Get(), nullptr);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(tween.manager(), nullptr);
  tween.Kill(true);  // does nothing, touches nothing
  EXPECT_TRUE(o2.handle().Alive());
}

}  // namespace
}  // namespace zaz::tween
