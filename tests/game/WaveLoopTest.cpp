// The wave loop: difficulty rules, shots that always leave a safe move, the
// step to the next stage, and one loop at a time.
#include <map>
#include <set>

#include "GameFixture.h"
#include "hazards/Laser.h"

namespace zaz::testing {
namespace {

class WaveLoop : public GameFixture {};

TEST_F(WaveLoop, AdditionalLaserCountFollowsItsTableAtEveryBoundary) {
  // c -> the values it may take.
  const std::map<int, std::set<int>> table{{0, {0}},     {2, {0}},     {3, {0, 1}},  {4, {0, 1}}, {5, {1}},
                                           {7, {1}},     {8, {1, 2}},  {14, {1, 2}}, {15, {2}},   {21, {2}},
                                           {22, {2, 3}}, {29, {2, 3}}, {30, {3}},    {39, {3}},   {40, {3, 4}},
                                           {49, {3, 4}}, {50, {4}},    {59, {4}},    {60, {5}},   {200, {5}}};
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    scene().random.Seed(seed);
    for (const auto& [c, allowed] : table) {
      algo().simulationCount = c;
      std::set<int> seen;
      for (int i = 0; i < 20; ++i) seen.insert(algo().GetAdditionalLaserCount());
      for (int v : seen) EXPECT_TRUE(allowed.count(v)) << "c=" << c << " gave " << v;
      if (seed == 1) {
        EXPECT_EQ(seen, allowed) << "c=" << c;
      }
    }
  }
}

TEST_F(WaveLoop, SequenceChanceFollowsItsTable) {
  const std::vector<std::pair<int, int>> table{{0, 0},  {5, 0},  {6, 5},  {10, 5}, {11, 10}, {20, 10}, {21, 8},
                                               {25, 8}, {26, 7}, {35, 7}, {36, 5}, {45, 5},  {46, 3},  {100, 3}};
  const int draws = 6000;
  for (const auto& [c, k] : table) {
    algo().simulationCount = c;
    int hits = 0;
    for (int i = 0; i < draws; ++i) hits += algo().TemporaryAdditionalLaserInstance() ? 1 : 0;
    if (k == 0) {
      EXPECT_EQ(hits, 0) << "c=" << c;
    } else {
      EXPECT_NEAR(static_cast<double>(hits) / draws, 1.0 / k, 0.03) << "c=" << c;
    }
  }
}

TEST_F(WaveLoop, IntervalAndShotCentreFollowTheirTables) {
  const std::vector<std::pair<int, float>> interval{
      {0, 2},     {1, 2},     {2, 1.8f},  {6, 1.8f},  {7, 1.7f},  {9, 1.7f},  {10, 1.5f}, {19, 1.5f},
      {20, 1.4f}, {34, 1.4f}, {35, 1.3f}, {39, 1.3f}, {40, 1.2f}, {54, 1.2f}, {55, 1.1f}, {90, 1.1f}};
  for (const auto& [c, seconds] : interval) {
    algo().TimeBetween = 2;
    algo().simulationCount = c;
    algo().ChangeTimeBetween();
    EXPECT_FLOAT_EQ(algo().TimeBetween, seconds) << "c=" << c;
  }
  const std::vector<std::pair<int, float>> centre{{0, 10}, {9, 10}, {10, 9}, {19, 9},
                                                  {20, 8}, {39, 8}, {40, 7}, {80, 7}};
  for (const auto& [c, d] : centre) {
    algo().DifficultyOnTen = 10;
    algo().simulationCount = c;
    algo().SetDifficultyOnTen();
    EXPECT_FLOAT_EQ(algo().DifficultyOnTen, d) << "c=" << c;
    std::set<int> counts;
    for (int i = 0; i < 200; ++i) counts.insert(algo().GetLaserCount());
    EXPECT_EQ(counts, (std::set<int>{static_cast<int>(d) - 2, static_cast<int>(d) - 1, static_cast<int>(d)}))
        << "c=" << c;
  }
}

// The aimed laser takes the avatar's own column or row by the board's one
// cell rule (the nearest tile centre), on both sides of zero: mid-hop at
// x = -1.6 the avatar is nearer the tile at -3 than the one at 0.
TEST_F(WaveLoop, TheAimedLaserTakesTheNearestLineOnBothSidesOfZero) {
  StartQuietGame();
  tiles().PlaceAllTiles(5, 0);  // cells at -6, -3, 0, 3, 6
  ASSERT_TRUE(RunUntil([&] { return !tiles().ChangingGrid; }, 5));
  ASSERT_EQ(algo().BoardTable.size(), 5u);
  const int n = 5;
  struct Case {
    float x, y;
    int column, row;
  } cases[] = {
      {-4.4f, 0, 1, 2}, {-1.6f, 0, 1, 2}, {-1.4f, 0, 2, 2}, {-0.1f, 0, 2, 2}, {0.1f, 0, 2, 2},      {1.4f, 0, 2, 2},
      {1.6f, 0, 3, 2},  {4.4f, 0, 3, 2},  {0, -1.6f, 2, 1}, {0, 1.6f, 2, 3},  {-1.6f, -4.6f, 1, 0},
  };
  for (const Case& c : cases) {
    player().transform().SetParent(nullptr, true);
    player().transform().SetPosition({c.x, c.y, 0});
    std::set<int> slots;
    for (int i = 0; i < 200; ++i) slots.insert(algo().GetPlayerIndexPos());
    const std::set<int> expected{2 * c.column, 2 * c.column + 1, 2 * (c.row + n), 2 * (c.row + n) + 1};
    EXPECT_EQ(slots, expected) << "avatar at (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WaveLoop, AShotThatNeedsMoreSlotsThanAreFreeFiresTheOnesThatFit) {
  StartQuietGame();
  PlaceAvatar(1, 1);
  // Eleven of twelve slots taken: a shot of three lasers still fires one.
  for (size_t s = 0; s < algo().LaserOccupedPos.size(); ++s) algo().LaserOccupedPos[s] = s != 8;
  algo().LaserCountPerShot = 2;
  std::vector<int> fired;
  algo().onShotPicked = [&](const std::vector<int>& slots) { fired = slots; };
  gm().isLaserPlaying = true;
  algo().StartWaveRoutine(0, true);
  Wait(0.1);
  EXPECT_EQ(fired, std::vector<int>{8});
}

TEST_F(WaveLoop, StartingTheLoopTwiceNeverDoublesTheWaves) {
  StartQuietGame();
  int shots = 0;
  algo().onShotPicked = [&](const std::vector<int>&) { ++shots; };
  algo().StartWaveRoutine(0.5f, true);
  algo().StartWaveRoutine(0.5f, true);  // a second start while the first waits
  Wait(0.6);
  EXPECT_EQ(shots, 1);
  EXPECT_LE(algo().waveRoutinesAlive, 1);
}

TEST_F(WaveLoop, TheLastShotCarriesTheNextStageAndAGrowthRestartsTheWaves) {
  StartQuietGame();
  algo().NextGrid = {1};
  algo().DifficultyOnTen = 3;  // waves of 1 to 3 shots: quick
  gm().GD.ZazOn = false;       // muted: the "Laser" action comes 1.8 s after the line
  player().canDie = false;     // lasers pass through: this test is about stages
  algo().StartWaveRoutine(0, true);
  ASSERT_TRUE(RunUntilStage(1, 30));
  EXPECT_EQ(tiles().actualLevelSize, 5);
  ASSERT_TRUE(RunUntil([&] { return algo().waveRoutineRunning && !tiles().ChangingGrid; }, 5));
}

}  // namespace
}  // namespace zaz::testing
