// The documented order of one frame, and when Start runs.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "Recorder.h"
#include "SceneFixture.h"
#include "engine/Audio.h"

namespace zaz::test {
namespace {

using FrameOrder = JournalFixture;

Routine NoteNextFrame(Journal& journal) {
  co_await Wait(0);
  journal.push_back("routine");
}

TEST_F(FrameOrder, EveryStageRunsInItsPlace) {
  auto& a = scene().CreateObject("A").AddComponent<Recorder>(j, "A");
  auto& source = a.gameObject().AddComponent<AudioSource>();
  source.clip = std::make_shared<AudioClip>(AudioClip{"music", 10});
  source.Play();
  // R and S touch in the warm-up frame and part before the measured one;
  // P and Q touch for the first time in the measured frame.
  auto& r = AddBox(scene(), "R", 0, 0);
  auto& s = AddBox(scene(), "S", 0.5f, 0);
  r.gameObject().AddComponent<Recorder>(j, "R");
  auto& doomed = scene().CreateObject("D").AddComponent<Recorder>(j, "D");
  Step();  // warm-up: A and D start, R and S begin touching

  double audioAtSystems = -1, audioAtTriggers = -1;
  const double audioBefore = source.time();
  auto& system = scene().GetSystem<CallbackSystem>();
  system.onUpdate = [&](float) {
    j.push_back("system");
    audioAtSystems = source.time();
  };
  a.onUpdate = [&] { scene().Destroy(doomed.gameObject()); };
  s.transform().localPosition = {50, 0, 0};
  auto& p = AddBox(scene(), "P", 10, 0);
  AddBox(scene(), "Q", 10.5f, 0);
  auto& pr = p.gameObject().AddComponent<Recorder>(j, "P");
  pr.onEnter = [&](Collider2D&) { audioAtTriggers = source.time(); };
  a.gameObject().AddComponent<Recorder>(j, "B");
  a.StartRoutine(NoteNextFrame(j));
  scene().mainThread.Post([&] { j.push_back("queue"); });
  scene().keyHandlers.push_back([&](const InputEvent&) { j.push_back("input"); });
  scene().PushInput({InputEvent::Type::Key, {}, Key::Up, ""});
  j.clear();

  Step();

  // Each line belongs to one stage; stages must come in order.
  const std::map<std::string, int> stage = {{"queue", 0},     {"input", 1},    {"B start", 2},  {"P start", 2},
                                            {"A update", 3},  {"B update", 3}, {"D update", 3}, {"R update", 3},
                                            {"P update", 3},  {"routine", 4},  {"system", 5},   {"R exit S", 6},
                                            {"P enter Q", 6}, {"D destroy", 7}};
  int last = -1;
  for (const std::string& line : j) {
    ASSERT_TRUE(stage.count(line)) << "unexpected: " << line;
    EXPECT_GE(stage.at(line), last) << line << " came out of order";
    last = std::max(last, stage.at(line));
  }
  for (auto& [line, n] : stage) EXPECT_EQ(Count(j, line), 1) << line;
  // Audio advances after the systems and before the trigger pass.
  EXPECT_DOUBLE_EQ(audioAtSystems, audioBefore);
  EXPECT_NEAR(audioAtTriggers, audioBefore + frameStep(), 1e-6);
}

TEST_F(FrameOrder, StartRunsOnceBeforeTheFirstUpdate) {
  auto& c = scene().CreateObject("C").AddComponent<Recorder>(j, "C");
  EXPECT_EQ(j, Journal{"C awake"});
  Step(3);
  EXPECT_EQ(j, (Journal{"C awake", "C start", "C update", "C update", "C update"}));
  (void)c;
}

TEST_F(FrameOrder, ComponentAddedDuringUpdateStartsNextFrame) {
  auto& host = scene().CreateObject("H").AddComponent<Recorder>(j, "H");
  Step();
  host.onceUpdate = [&] {
    host.gameObject().AddComponent<Recorder>(j, "N");
    scene().CreateObject("M").AddComponent<Recorder>(j, "M");
  };
  j.clear();
  Step();
  EXPECT_EQ(j, (Journal{"H update", "N awake", "M awake"}));
  j.clear();
  Step();
  EXPECT_EQ(j, (Journal{"N start", "M start", "H update", "N update", "M update"}));
}

// Updates go by object in creation order, then by component within it,
// whenever each was added; removals and hooks that switch things off during
// the pass are seen at each one's turn.
TEST_F(FrameOrder, UpdatesGoByObjectThenComponentWhateverTheirAge) {
  SceneObject& a = scene().CreateObject("A");
  SceneObject& b = scene().CreateObject("B");
  SceneObject& child = scene().CreateObject("C", &a.transform());
  auto& b1 = b.AddComponent<Recorder>(j, "B1");
  child.AddComponent<Recorder>(j, "C1");
  auto& a1 = a.AddComponent<Recorder>(j, "A1");
  a.AddComponent<Recorder>(j, "A2");
  auto& b2 = b.AddComponent<Recorder>(j, "B2");
  Step();
  j.clear();
  Step();
  EXPECT_EQ(j, (Journal{"A1 update", "A2 update", "B1 update", "B2 update", "C1 update"}));

  // A1 adds to B (it waits to start), B1 switches B2 off, A2 hides C's
  // parent; then a removed component and a dead object leave their places.
  a1.onceUpdate = [&] { b.AddComponent<Recorder>(j, "B3"); };
  b1.onceUpdate = [&] { b2.SetEnabled(false); };
  a.GetComponents<Recorder>()[1]->onceUpdate = [&] { a.SetActive(false); };
  j.clear();
  Step();
  EXPECT_EQ(j, (Journal{"A1 update", "B3 awake", "A2 update", "B1 update"}));
  a.SetActive(true);
  b2.SetEnabled(true);
  scene().Destroy(a1);
  scene().Destroy(child);
  Step();
  j.clear();
  Step();
  EXPECT_EQ(j, (Journal{"A2 update", "B1 update", "B2 update", "B3 update"}));
}

TEST_F(FrameOrder, DisabledOrInactiveComponentStartsWhenItFirstRuns) {
  auto& c = scene().CreateObject("C").AddComponent<Recorder>(j, "C");
  c.SetEnabled(false);
  auto& holder = scene().CreateObject("I");
  holder.SetActive(false);
  holder.AddComponent<Recorder>(j, "I");
  Step(2);
  EXPECT_EQ(j, (Journal{"C awake", "I awake"}));
  c.SetEnabled(true);
  holder.SetActive(true);
  Step();
  EXPECT_EQ(j, (Journal{"C awake", "I awake", "C start", "I start", "C update", "I update"}));
}

TEST_F(FrameOrder, TimeFollowsTheScaleButTheUnscaledClockDoesNot) {
  Step(30);
  scene().time.timeScale = 0;
  Step(30);
  EXPECT_NEAR(Now(), 0.5, 1e-5);
  EXPECT_NEAR(UnscaledNow(), 1.0, 1e-5);
  EXPECT_EQ(scene().time.frameCount, 60u);
  EXPECT_EQ(scene().time.deltaTime, 0.0f);
}

TEST_F(FrameOrder, BadFrameTimesDoNotPoisonTheClock) {
  for (float bad : {-1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    scene().Step(bad);
    EXPECT_TRUE(std::isfinite(Now())) << bad;
    EXPECT_TRUE(std::isfinite(UnscaledNow())) << bad;
  }
  scene().time.timeScale = std::nanf("");
  Step();
  EXPECT_TRUE(std::isfinite(Now()));
  scene().time.timeScale = -2;
  Step();
  EXPECT_GE(Now(), 0.0);
}

TEST_F(FrameOrder, AdvanceWithAZeroStepDoesNotHang) {
  scene().Advance(1.0, 0.0f);
  scene().Advance(1.0, -1.0f);
  scene().Advance(std::nan(""), 1.0f / 60);
  EXPECT_EQ(scene().time.frameCount, 0u);
  scene().Advance(0.5);
  EXPECT_EQ(scene().time.frameCount, 30u);
}

TEST_F(FrameOrder, KeyHandlerAddedByAKeyHandlerIsSafe) {
  int calls = 0;
  scene().keyHandlers.push_back([&](const InputEvent&) {
    ++calls;
    for (int i = 0; i < 64; ++i) scene().keyHandlers.push_back([&](const InputEvent&) {});
  });
  scene().PushInput({InputEvent::Type::Key, {}, Key::Up, ""});
  Step();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace zaz::test
