// Swipes: a drag past a small distance is a move in its main direction, a
// short one is a tap, and a drag that starts on a button is the button's.
#include "GameFixture.h"
#include "ui/SwipeInput.h"

namespace zaz::testing {
namespace {

InputEvent Pointer(InputEvent::Type type, Vector2 at) {
  InputEvent e;
  e.type = type;
  e.position = at;
  return e;
}

TEST(SwipeInputRule, TheMainDirectionPastThreeHundredthsOfTheHeight) {
  struct Case {
    Vector2 from, to;
    const char* expected;  ///< nullptr: no move
  } cases[] = {
      {{500, 900}, {700, 920}, "Right"},  {{500, 900}, {300, 880}, "Left"},  {{500, 900}, {520, 1100}, "Up"},
      {{500, 900}, {480, 700}, "Bottom"}, {{500, 900}, {540, 920}, nullptr},  // 45 px on 1920: a tap
      {{500, 900}, {500, 900}, nullptr},
  };
  for (const Case& c : cases) {
    SwipeInput swipe;
    EXPECT_FALSE(swipe.Feed(Pointer(InputEvent::Type::PointerDown, c.from), 1920));
    const auto word = swipe.Feed(Pointer(InputEvent::Type::PointerUp, c.to), 1920);
    EXPECT_EQ(word.has_value(), c.expected != nullptr);
    if (word && c.expected) {
      EXPECT_EQ(*word, c.expected);
    }
  }
  SwipeInput swipe;  // a release with no press, or after the focus went, is nothing
  EXPECT_FALSE(swipe.Feed(Pointer(InputEvent::Type::PointerUp, {900, 900}), 1920));
  swipe.Feed(Pointer(InputEvent::Type::PointerDown, {100, 900}), 1920);
  swipe.Feed(Pointer(InputEvent::Type::FocusLost, {}), 1920);
  EXPECT_FALSE(swipe.Feed(Pointer(InputEvent::Type::PointerUp, {900, 900}), 1920));
}

class Swipes : public GameFixture {
 protected:
  void Drag(Vector2 from, Vector2 to) {
    scene().PushInput(Pointer(InputEvent::Type::PointerDown, from));
    Wait(1.0 / 60);
    scene().PushInput(Pointer(InputEvent::Type::PointerUp, to));
    Wait(1.0 / 60);
  }
};

TEST_F(Swipes, ADragOnTheBoardMovesTheAvatarAsTheArrowDoes) {
  ui().OnClickPlay();  // from the menu, which then hides
  ASSERT_TRUE(RunUntil([&] { return algo().waveRoutineRunning && !tiles().ChangingGrid; }, 3));
  algo().StopWaveRoutine();
  Wait(0.6);  // the arrow pad in place
  Drag({540, 1000}, {800, 1020});
  EXPECT_EQ(player().wantedPos, Vector3(3, 0, 0));
  EXPECT_EQ(gm().CurrentGameMoveCount, 1);
  Wait(0.4);
  Drag({540, 1000}, {560, 1020});  // too short: nothing
  EXPECT_EQ(gm().CurrentGameMoveCount, 1);
  // A drag that starts on an arrow is that arrow's press (released on it) or nothing.
  Vector2 lo, hi;
  scene().Find("ArrowUp")->GetComponent<RectTransform>()->ScreenRect(lo, hi);
  const Vector2 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  Drag(centre, centre + Vector2{0, 70});
  EXPECT_EQ(gm().CurrentGameMoveCount, 2) << "one move, the button's";
  EXPECT_EQ(player().wantedPos, Vector3(3, 3, 0));
}

TEST_F(Swipes, OnTheMenuASwipeMovesNothing) {
  Drag({540, 1000}, {800, 1020});
  EXPECT_EQ(gm().CurrentGameMoveCount, 0);
  EXPECT_FALSE(gm().isGamePlaying);
}

}  // namespace
}  // namespace zaz::testing
