// Timed routines: start, waits on scaled time, stopping, and lifetime.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "SceneFixture.h"

namespace zaz::test {
namespace {

// Starts coroutines on a component made by Owner, advances the scene frame by frame, and checks
// when each one ran and when it went away. Most routines report through references to locals of
// the test body, such as a list of times, a counter or a flag, so those locals must outlive the
// routine. Steps records scaled time around its waits, Guard shows when a coroutine's locals die,
// and routineCount tells how many the scene still holds. Journal lines are written by the owners
// but not checked here.
class Routines : public SceneFixture {
 protected:
  Component& Owner(const std::string& name = "owner") {
    return scene().CreateObject(name).AddComponent<Recorder>(journal, name);
  }
  Journal journal;
};

/// Sets its flag when destroyed, to see a routine's locals go.
struct Guard {
  // The pointed-to flag must still exist when the coroutine is destroyed, since the destructor
  // writes through it. A copy of a Guard would set the flag as well, so each one is built in
  // place.
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

// Leaves one time before the first wait and one after each finished wait, so at.size() - 1 is the
// number of waits done. Both references are kept in the coroutine across waits.
Routine Steps(std::vector<double>& at, Scene& scene, double seconds, int times) {
  at.push_back(scene.time.time);
  for (int i = 0; i < times; ++i) {
    co_await Wait(seconds);
    at.push_back(scene.time.time);
  }
}

TEST_F(Routines, RunAtOnceToTheFirstWait) {
  std::vector<double> at;
  Owner().StartRoutine(Steps(at, scene(), 1, 1));
  // The time before the first co_await is already there when StartRoutine returns, with no frame
  // stepped.
  EXPECT_EQ(at.size(), 1u);
  EXPECT_EQ(scene().routineCount(), 1u);
}

TEST_F(Routines, RoutineWithoutAWaitEndsAtOnce) {
  int runs = 0;
  // State goes in as a parameter, not a capture: a coroutine made from a lambda keeps its
  // parameters, but reads captures through the closure object, which may be gone by the time it
  // resumes.
  auto body = [](int& n) -> Routine {
    ++n;
    co_return;
  };
  Owner().StartRoutine(body(runs));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(scene().routineCount(), 0u);
}

struct WaitCase {
  float step;
  double seconds;
  int warmupFrames;
};

class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeAtTheFirstFrameThatReachesTheWait) {
  const WaitCase c = GetParam();
  SetFrameStep(c.step);
  // Warm-up frames move the start away from time zero; 3600 frames of 1/60 put it at about 60
  // seconds, with the rounding that so many additions bring.
  Step(c.warmupFrames);
  std::vector<double> at;
  Owner().StartRoutine(Steps(at, scene(), c.seconds, 3));
  // Three waits give four times. The extra second leaves room for each wait to end on a frame
  // boundary.
  ASSERT_TRUE(RunUntil([&] { return at.size() == 4; }, c.seconds * 3 + 1));
  for (size_t i = 1; i < at.size(); ++i) {
    // Each wait counts from the frame that resumed the routine, not from the first start. The 1e-6
    // absorbs float steps: ten of 0.7f add up to about 6.9999999, which must still count as 7.
    const double due = at[i - 1] + c.seconds;
    EXPECT_GE(at[i], due - 1e-6) << "resumed early at wait " << i;
    // at[i] - c.step is the time of the frame before; had that one already reached the due time,
    // the routine should have resumed there.
    EXPECT_LT(at[i] - c.step, due - 1e-6) << "resumed a frame late at wait " << i;
  }
}

// The waits are whole numbers of frames, for example 0.25 s as 15 frames of 1/60 or 1.5 s as 90,
// so a small rounding error could tip the resume one frame either way.
INSTANTIATE_TEST_SUITE_P(Steps, RoutineWaits,
                         ::testing::Values(WaitCase{1.0f / 60, 1.0, 0}, WaitCase{1.0f / 60, 0.25, 7},
                                           WaitCase{1.0f / 60, 2.0 / 3, 1}, WaitCase{1.0f / 30, 0.1, 3},
                                           WaitCase{0.7f, 7.0, 0}, WaitCase{0.1f, 0.3, 0},
                                           WaitCase{1.0f / 60, 1.5, 3600}));

TEST_F(Routines, WaitZeroResumesNextFrameWhereverItStarts) {
  Component& owner = Owner();
  std::vector<double> fromOutside, fromUpdate;
  owner.StartRoutine(Steps(fromOutside, scene(), 0, 1));
  EXPECT_EQ(fromOutside.size(), 1u);
  Step();
  EXPECT_EQ(fromOutside.size(), 2u);

  auto& rec = static_cast<Recorder&>(owner);
  uint64_t startedFrame = 0;
  // Starting inside Update puts the wait in the middle of a frame. The routine must not be picked
  // up later in that same frame, so the second time appears only after the next Step.
  rec.onceUpdate = [&] {
    startedFrame = scene().time.frameCount;
    rec.StartRoutine(Steps(fromUpdate, scene(), 0, 1));
  };
  Step();
  EXPECT_EQ(fromUpdate.size(), 1u) << "a wait of 0 never resumes in the frame it began";
  Step();
  ASSERT_EQ(fromUpdate.size(), 2u);
  EXPECT_EQ(scene().time.frameCount, startedFrame + 1);
}

TEST_F(Routines, StopAllRoutinesEndsOnlyThatOwnersRoutines) {
  Component& a = Owner("a");
  Component& b = Owner("b");
  std::vector<double> atA, atB;
  bool aLocalsGone = false;
  auto guarded = [](std::vector<double>& at, bool& gone) -> Routine {
    Guard g{&gone};
    co_await Wait(0.5);
    at.push_back(1);
  };
  a.StartRoutine(guarded(atA, aLocalsGone));
  a.StartRoutine(Steps(atA, scene(), 0.5, 1));
  b.StartRoutine(Steps(atB, scene(), 0.5, 1));
  EXPECT_EQ(scene().routineCount(&a), 2u);
  a.StopAllRoutines();
  // The flag is set before any frame runs, so stopping destroys the suspended coroutine at once
  // instead of only marking it.
  EXPECT_TRUE(aLocalsGone);
  EXPECT_EQ(scene().routineCount(&a), 0u);
  RunFor(1);
  // Only the time Steps took at its start is left; neither of a's routines got past its wait,
  // while b's did.
  EXPECT_EQ(atA.size(), 1u);
  EXPECT_EQ(atB.size(), 2u);
}

TEST_F(Routines, RoutineOfADestroyedOwnerGoesWithItsLocalsAndNeverResumes) {
  Component& owner = Owner();
  bool localsGone = false, resumed = false;
  auto body = [](bool& gone, bool& res) -> Routine {
    Guard g{&gone};
    co_await Wait(1);
    res = true;
  };
  owner.StartRoutine(body(localsGone, resumed));
  RunFor(0.5);
  // Destroying an object takes effect at the end of a frame, so the routine and its locals survive
  // this call and go in the next Step, half a second before the wait would end.
  scene().Destroy(owner.gameObject());
  EXPECT_FALSE(localsGone) << "the owner lives to the end of the frame";
  Step();
  EXPECT_TRUE(localsGone);
  RunFor(2);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(scene().routineCount(), 0u);
}

TEST_F(Routines, RoutineOfADestroyedComponentGoesToo) {
  SceneObject& o = scene().CreateObject("o");
  auto& owner = o.AddComponent<Recorder>(journal, "owner");
  bool resumed = false;
  auto body = [](bool& res) -> Routine {
    co_await Wait(0.1);
    res = true;
  };
  owner.StartRoutine(body(resumed));
  // Destroys the component alone; its object stays in the scene, so the routine must be tied to
  // the component and not to the object.
  scene().Destroy(owner);
  RunFor(1);
  EXPECT_FALSE(resumed);
}

TEST_F(Routines, RoutineThatStopsItsOwnRoutinesFinishesItsRunAndNeverResumes) {
  Component& owner = Owner();
  int resumes = 0;
  bool localsGone = false, sibling = false;
  auto body = [](Component& self, int& n, bool& gone) -> Routine {
    Guard g{&gone};
    co_await Wait(0.1);
    ++n;
    // The coroutine is running here, and destroying one that is not suspended is undefined
    // behaviour. It can only be ended once it suspends, at the next co_await, which is why n
    // reaches 2 but not 3.
    self.StopAllRoutines();
    ++n;  // the rest of this run still happens
    co_await Wait(0.1);
    ++n;
  };
  auto other = [](bool& ran) -> Routine {
    co_await Wait(0.5);
    ran = true;
  };
  owner.StartRoutine(body(owner, resumes, localsGone));
  owner.StartRoutine(other(sibling));
  RunFor(1);
  EXPECT_EQ(resumes, 2);
  EXPECT_TRUE(localsGone);
  EXPECT_FALSE(sibling);
  EXPECT_EQ(scene().routineCount(), 0u);
}

TEST_F(Routines, StoppingFromTheFirstRunEndsTheRoutineAtOnce) {
  Component& owner = Owner();
  int after = 0;
  auto body = [](Component& self, int& n) -> Routine {
    // Runs while StartRoutine is still on the stack. The routine must already count as one of the
    // owner's, or the stop would miss it and the wait of 0 would resume it next frame.
    self.StopAllRoutines();
    co_await Wait(0);
    ++n;
  };
  owner.StartRoutine(body(owner, after));
  EXPECT_EQ(scene().routineCount(), 0u);
  RunFor(0.5);
  EXPECT_EQ(after, 0);
}

TEST_F(Routines, NestedStartThatStopsTheOwnerAlsoEndsTheOuterRoutine) {
  Component& owner = Owner();
  int outerResumes = 0, innerResumes = 0;
  auto inner = [](Component& self, int& n) -> Routine {
    self.StopAllRoutines();
    co_await Wait(0.1);
    ++n;
  };
  // The coroutine reads the captured inner through this closure, so outer has to stay alive until
  // the run is over; as a local of the test it does.
  auto outer = [inner](Component& self, int& n, int& innerN) -> Routine {
    co_await Wait(0.1);
    // Two coroutines of one owner are on the stack when inner stops them, so neither can be
    // destroyed on the spot; each ends when it next suspends, and both counters stay 0.
    self.StartRoutine(inner(self, innerN));  // stops every routine of self, this one included
    co_await Wait(0.1);
    ++n;
  };
  owner.StartRoutine(outer(owner, outerResumes, innerResumes));
  RunFor(1);
  EXPECT_EQ(outerResumes, 0);
  EXPECT_EQ(innerResumes, 0);
  EXPECT_EQ(scene().routineCount(), 0u);
}

TEST_F(Routines, RestartPatternStopsTheOldAndKeepsTheNew) {
  Component& owner = Owner();
  std::vector<double> fresh;
  int oldResumes = 0;
  auto old = [this](Component& self, int& n, std::vector<double>& at) -> Routine {
    co_await Wait(0.1);
    // The stop covers what exists at this moment only. The routine started on the next line must
    // survive it, even though this one is still running and ends at its next wait. The new one
    // leaves times near 0.1 and 0.3.
    self.StopAllRoutines();
    self.StartRoutine(Steps(at, scene(), 0.2, 1));
    co_await Wait(0.1);
    ++n;
  };
  owner.StartRoutine(old(owner, oldResumes, fresh));
  RunFor(1);
  EXPECT_EQ(oldResumes, 0);
  EXPECT_EQ(fresh.size(), 2u);
}

TEST_F(Routines, LocalDestructorThatStartsARoutineDuringAStopIsSafe) {
  Component& owner = Owner();
  Component& other = Owner("other");
  struct Restarter {
    Component* other;
    ~Restarter() {
      // Adds routines to the scene while the scene is in the middle of stopping others. Starting
      // 32 per destructor makes the scene's list grow a lot during that walk.
      for (int i = 0; i < 32; ++i) other->StartRoutine([]() -> Routine { co_await Wait(5); }());
    }
  };
  auto body = [](Component* o) -> Routine {
    Restarter r{o};
    co_await Wait(1);
  };
  for (int i = 0; i < 4; ++i) owner.StartRoutine(body(&other));
  owner.StopAllRoutines();
  // Four stopped routines times 32 starts each; none may be lost, and none ends yet, as they wait
  // 5 seconds.
  EXPECT_EQ(scene().routineCount(&other), 128u);
  Step();
}

TEST_F(Routines, TimeScaleZeroFreezesWaits) {
  std::vector<double> at;
  Owner().StartRoutine(Steps(at, scene(), 1, 1));
  RunFor(0.5);
  scene().time.timeScale = 0;
  RunFor(5);
  EXPECT_EQ(at.size(), 1u);
  scene().time.timeScale = 1;
  // Scaled time stands at 0.5 after the freeze, so this brings it to about 0.9, short of 1; the
  // next 0.15 passes it.
  RunFor(0.4);
  EXPECT_EQ(at.size(), 1u);
  RunFor(0.15);
  EXPECT_EQ(at.size(), 2u);
}

TEST_F(Routines, RoutinesResumeInStartOrder) {
  Component& owner = Owner();
  std::vector<int> order;
  auto tagged = [](std::vector<int>& out, int id, double wait) -> Routine {
    co_await Wait(wait);
    out.push_back(id);
  };
  owner.StartRoutine(tagged(order, 1, 0.5));
  owner.StartRoutine(tagged(order, 2, 0.2));
  owner.StartRoutine(tagged(order, 3, 0.5));
  RunFor(0.2);
  RunFor(0.3);
  // Routine 2 is due first. Routines 1 and 3 fall due in the same frame, where start order
  // decides.
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

}  // namespace
}  // namespace zaz::test
