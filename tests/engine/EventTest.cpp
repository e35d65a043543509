// Events: listeners bound to their component, routines woken where Fire runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Event.h"

namespace zaz::test {
namespace {

// Fires an event that has both component listeners and waiting routines, and uses a shared journal
// to show who ran and in what order.
struct Plain : Component {};

class Events : public SceneFixture {};

// Both parameters are references kept across the waits, so the event and journal must outlive the
// routine.
Routine WaitTwice(Event& e, std::vector<std::string>& journal) {
  co_await e;
  journal.push_back("first");
  co_await e;
  journal.push_back("second");
}

TEST_F(Events, ListenersRunFirstThenRoutinesEachFireWakesAWaitOnce) {
  Plain& a = scene().CreateObject("a").AddComponent<Plain>();
  Plain& b = scene().CreateObject("b").AddComponent<Plain>();
  Event e;
  std::vector<std::string> journal;
  e.Listen(a, [&] { journal.push_back("a"); });
  e.Listen(b, [&] { journal.push_back("b"); });
  // Runs up to the first co_await before returning: the Fire below wakes it with no Step between.
  a.StartRoutine(WaitTwice(e, journal));
  e.Fire();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "first"})) << "the second wait is for the next time";
  // Removing b's object also ends its listener, so the second Fire logs no "b".
  scene().Destroy(b.gameObject());
  Step();
  e.Fire();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "first", "a", "second"}));
  EXPECT_EQ(scene().routineCount(), 0u);
}

TEST_F(Events, AWaitThatStartedAfterAFireIsNotWokenByIt) {
  Plain& a = scene().CreateObject("a").AddComponent<Plain>();
  Event e;
  std::vector<std::string> journal;
  // A Fire with nobody waiting is not remembered for later waits.
  e.Fire();
  a.StartRoutine(WaitTwice(e, journal));
  Step(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(e.waitingCount(), 1u);
}

}  // namespace
}  // namespace zaz::test
