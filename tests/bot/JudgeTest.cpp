// The judge is checked on deaths we set up: one that no move could avoid
// must be called unfair, one with a way out fair.
#include <deque>

#include "GameFixture.h"
#include "bot/Judge.h"
#include "bot/Vision.h"

namespace zaz::testing {
namespace {

struct JudgeCase {
  const char* name;
  bool holeAbove;  // with (1,2) a hole too, the only ways out are closed
  bool fair;
};

class JudgeDeaths : public GameFixture, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(JudgeDeaths, ACornerWithNoWayOutIsUnfairAndOneWithAWayOutIsFair) {
  const JudgeCase& c = GetParam();
  StartQuietGame();
  // The avatar in the middle of the 3 x 3 board, walls left and right, a hole
  // below, and a laser down its column.
  algo().CreateBlockedTile(Tile(0, 1), false);
  algo().CreateBlockedTile(Tile(2, 1), false);
  algo().CreateBadTile(Tile(1, 0));
  if (c.holeAbove) algo().CreateBadTile(Tile(1, 2));
  Wait(1.5);  // the tiles finish turning
  PlaceAvatar(1, 1);

  bot::LaserClock clock;
  std::deque<bot::Board> history;
  const MainScene& refs = game_->refs();
  Fire(2);  // column 1, from the top
  const bool died = RunUntil(
      [&] {
        clock.Observe(refs, game_->elapsed());
        history.push_back(clock.Look(refs, game_->elapsed(), 0));
        return player().dead;
      },
      3);
  ASSERT_TRUE(died);
  ASSERT_EQ(player().DeathCause, "Laser");
  const bot::Verdict v = bot::JudgeDeath(history, player().DeathCause);
  EXPECT_EQ(v.fair, c.fair) << v.reason;
  EXPECT_LT(v.windowFrom, v.windowTo - 0.9) << "the window opens when the laser appeared";
}

INSTANTIATE_TEST_SUITE_P(Deaths, JudgeDeaths,
                         ::testing::Values(JudgeCase{"Trapped", true, false}, JudgeCase{"WayOutAbove", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(JudgeFalls, AFallIsAlwaysThePlayersOwn) {
  std::deque<bot::Board> history(1);
  history.back().n = 3;
  history.back().ground.assign(9, bot::Ground::Floor);
  EXPECT_TRUE(bot::JudgeDeath(history, "Void").fair);
}

}  // namespace
}  // namespace zaz::testing
