// A long seeded game played by a bot: the safe-move promise, one wave loop at
// a time, growths, and the difficulty tables and the whole count of hazards
// at every simulation change.
#include "Bot.h"
#include "GameFixture.h"

namespace zaz::testing {
namespace {

// A second copy of the game's table, indexed by the number of simulation changes. Bounds are
// inclusive and the first match wins: 6 gives 1.8, 7 gives 1.7.
float IntervalFor(int c) {
  if (c <= 1) return 2;
  if (c <= 6) return 1.8f;
  if (c <= 9) return 1.7f;
  if (c <= 19) return 1.5f;
  if (c <= 34) return 1.4f;
  if (c <= 39) return 1.3f;
  if (c <= 54) return 1.2f;
  return 1.1f;
}
float CentreFor(int c) { return c >= 40 ? 7.f : c >= 20 ? 8.f : c >= 10 ? 9.f : 10.f; }
// Lowest and highest laser count allowed per shot, both inclusive; a count of 10 allows 1 or 2.
std::pair<int, int> AdditionalFor(int c) {
  if (c <= 2) return {0, 0};
  if (c <= 4) return {0, 1};
  if (c <= 7) return {1, 1};
  if (c <= 14) return {1, 2};
  if (c <= 21) return {2, 2};
  if (c <= 29) return {2, 3};
  if (c <= 39) return {3, 3};
  if (c <= 49) return {3, 4};
  if (c <= 59) return {4, 4};
  return {5, 5};
}

class LongGame : public GameFixture, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(LongGame, ABotSurvivesFortyChangesAndTwoGrowthsWithASafeMoveAtEveryShot) {
  Build(GetParam());
  Bot bot(gm(), algo(), tiles(), player());
  int shots = 0, unsafeShots = 0;
  // Runs as each shot is picked, so the question is whether the player can still move at that very
  // moment.
  algo().onShotPicked = [&](const std::vector<int>&) {
    ++shots;
    if (!algo().CanPlayerMove()) ++unsafeShots;
  };
  int changesShort = 0, hazardsLaid = 0;
  algo().onHazardsLaid = [&](int drawn, int laid) {
    hazardsLaid += laid;
    if (laid < drawn) ++changesShort;
  };
  gm().PlayGame();
  int lastC = 0, changes = 0, maxLoops = 0;
  const double limit = 40 * 60;  // game seconds
  double t = 0;
  // Goes on until both goals are met, 40 changes and a board of size 7. If time runs out first,
  // the checks after the loop fail.
  for (; t < limit && (algo().simulationCount < 40 || tiles().actualLevelSize < 7); t += 1.0 / 60) {
    bot.Think();
    Wait(1.0 / 60);
    maxLoops = std::max(maxLoops, algo().waveRoutinesAlive);
    const int c = algo().simulationCount;
    if (c != lastC) {
      // Two changes within one frame would skip a row of the tables, so the count may only rise by
      // one.
      ASSERT_EQ(c, lastC + 1);
      ++changes;
      EXPECT_FLOAT_EQ(algo().TimeBetween, IntervalFor(c)) << "c=" << c;
      // The centre lags one change behind: at c = 10 it is still CentreFor(9), 10, and it becomes
      // 9 at c = 11.
      EXPECT_FLOAT_EQ(algo().DifficultyOnTen, CentreFor(c - 1)) << "c=" << c;
      const auto [lo, hi] = AdditionalFor(c);
      EXPECT_GE(algo().LaserCountPerShot, lo) << "c=" << c;
      EXPECT_LE(algo().LaserCountPerShot, hi) << "c=" << c;
      lastC = c;
    }
    bool negative = false;
    for (const auto& column : algo().BoardTable)
      for (int count : column) negative |= count < 0;
    ASSERT_FALSE(negative) << "a count fell below zero at t=" << t << " c=" << c;
    ASSERT_FALSE(player().dead) << "the bot died at t=" << t << " c=" << c << " cause " << player().DeathCause;
  }
  EXPECT_GE(algo().simulationCount, 40);
  EXPECT_GE(tiles().actualLevelSize, 7);  // two growths
  EXPECT_EQ(unsafeShots, 0);
  EXPECT_GT(shots, 300);
  // The highest number seen after any frame: a wave loop did run, and no frame ended with two.
  EXPECT_EQ(maxLoops, 1);
  EXPECT_EQ(changesShort, 0) << "changes that laid fewer hazards than their count";
  EXPECT_GT(hazardsLaid, 60);
  RecordProperty("game_seconds", static_cast<int>(t));
  RecordProperty("shots", shots);
  RecordProperty("bot_moves", bot.moves);
  RecordProperty("hazards_laid", hazardsLaid);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongGame, ::testing::Values(1u, 7u, 8u, 2026u));

}  // namespace
}  // namespace zaz::testing
