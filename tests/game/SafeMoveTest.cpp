// The promise of a safe move, kept against the ways found in long games that
// broke it: the hop's arc, a tile read as its neighbour, a bomb set off
// before it settled, bombs laid beside the avatar, and the trapped-avatar
// fallback firing while lasers still stand.
#include <cmath>

#include "GameFixture.h"
#include "hazards/BombTrigger.h"
#include "hazards/Laser.h"

namespace zaz::testing {
namespace {

class SafeMove : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartQuietGame();
  }
  bool Logged(const std::string& line) {
    for (const auto& l : scene().log.Lines())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
  void ExpectTableZero() {
    for (size_t x = 0; x < algo().BoardTable.size(); ++x)
      for (size_t y = 0; y < algo().BoardTable[x].size(); ++y) EXPECT_EQ(algo().BoardTable[x][y], 0) << x << "," << y;
  }
};

TEST_F(SafeMove, MidHopTheSafeMoveIsJudgedFromWhereTheMoveLands) {
  // Found by the bot: a shot picked on a hop's first frames read the cell
  // under the figure's arc, so the trapped fallback fired at an avatar that
  // had a way out from where it was landing.
  PlaceAvatar(1, 1);
  Wait(0.1);
  gm().MoveCharacter("Left");  // lands on (0, 1)
  Wait(1.0 / 60);
  ASSERT_GT(std::fabs(player().transform().position().x - player().wantedPos.x), 0.5f) << "still in the air";
  // Every neighbour of the old cell is closed, one of the new cell's is open.
  for (auto [x, y] : {std::pair{1, 2}, {1, 0}, {2, 1}, {0, 1}, {0, 2}}) algo().BoardTable[x][y] = 1;
  algo().BoardTable[1][1] = 1;
  EXPECT_TRUE(algo().CanPlayerMove()) << "(0, 0) is open beside the landing cell";
  algo().BoardTable[0][0] = 1;
  EXPECT_FALSE(algo().CanPlayerMove());
}

TEST_F(SafeMove, TheHopLiftsTheFigureButNotItsHitBox) {
  PlaceAvatar(1, 0);  // bottom row, y = -3
  Wait(0.1);
  gm().MoveCharacter("Left");
  Wait(1.0 / 60);
  const float figureY = player().transform().position().y;
  const Rect2 box = player().DetectionCollider->WorldBounds();
  EXPECT_GT(figureY, -3.0f + 0.5f) << "the hop should be in the air on its middle frame";
  EXPECT_NEAR((box.min.y + box.max.y) / 2, -3.0f, 0.01f);  // the tilt turns it a little
  Wait(0.3);
  const Rect2 landed = player().DetectionCollider->WorldBounds();
  EXPECT_NEAR((landed.min.x + landed.max.x) / 2, -3.0f, 1e-3f);
  EXPECT_NEAR((landed.min.y + landed.max.y) / 2, -3.0f, 1e-3f);
}

TEST_F(SafeMove, AHopBesideAFiringBeamNeverTouchesIt) {
  PlaceAvatar(1, 0);
  player().shieldCount = 0;
  Fire(8);  // the middle row, just above the avatar's
  Wait(1.1);
  for (int i = 0; i < 6; ++i) {
    gm().MoveCharacter(i % 2 ? "Right" : "Left");
    Wait(0.05);
  }
  EXPECT_FALSE(player().dead);
}

TEST_F(SafeMove, ATileDippingUnderAStepStaysInItsOwnCell) {
  SceneObject& top = Tile(1, 2);  // y = +3; a dip takes it to 2.9
  const Vector3 rest = top.transform().position();
  top.transform().SetPosition(rest - Vector3{0, 0.1f, 0});
  algo().CreateBlockedTile(top, false);
  EXPECT_EQ(Cell(1, 2), 1);
  EXPECT_EQ(Cell(1, 1), 0);
  Wait(0.5);
  top.transform().SetPosition(rest + Vector3{0, 0.05f, 0});
  algo().DestroyBlockedTile(top);
  Wait(0.5);
  ExpectTableZero();
}

TEST_F(SafeMove, ABombSetOffOnTheFrameItIsLaidTakesBackOnlyWhatItRaised) {
  PlaceAvatar(0, 0);
  algo().SpawnBomb(algo().CellToWorld({2, 1}));
  EXPECT_EQ(Cell(1, 1), 1);
  // A beam crossing the cell sets it off before its first update.
  auto* bomb = algo().LaserParent->children().back()->gameObject().GetComponent<BombTrigger>();
  ASSERT_NE(bomb, nullptr);
  bomb->StartRoutine(bomb->Explosion());
  Wait(2.0);
  ExpectTableZero();
  EXPECT_TRUE(Dump()["bombs"].empty());
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_NEAR(Tile(x, y).transform().GetChild(1)->localScale.x, 0, 1e-4) << x << "," << y;
}

TEST_F(SafeMove, NewHazardsAndBombsNeverCloseEveryWayOut) {
  algo().BombFromSimulation = 0;
  algo().BombChancePerHazard = 1;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    Build(seed);
    StartQuietGame();
    algo().BombFromSimulation = 0;
    algo().BombChancePerHazard = 1;
    PlaceAvatar(1, 1);
    for (int change = 0; change < 8; ++change) {
      algo().simulationCount = 12;
      algo().ChangeSimulation();
      Wait(0.6);
      EXPECT_TRUE(algo().CanPlayerMove()) << "seed " << seed << " change " << change;
    }
  }
}

// The way out is judged on the board as the change leaves it: the old
// hazards go in the same call, so an old wall beside an avatar in a corner
// must not make the cell beyond it look like the last way out. Every change
// lays its whole count, and the avatar still keeps a way out.
TEST_F(SafeMove, AChangeLaysItsWholeCountBesideAnOldWallThatIsGoing) {
  struct Row {
    int countBefore;  // simulationCount before the change
    int hazards;      // what the change lays at the count after it
  };
  for (const Row& row : {Row{0, 1}, Row{10, 2}, Row{18, 3}}) {
    std::string shortSeeds;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      Build(seed);
      StartQuietGame();
      PlaceAvatar(0, 0);
      algo().CreateBlockedTile(Tile(1, 0), false);
      Wait(0.3);
      algo().simulationCount = row.countBefore;
      algo().ChangeSimulation();
      const size_t laid = algo().ElementOccupedPos.size() - algo().BonusPos.size();  // walls, holes and bombs
      if (laid != static_cast<size_t>(row.hazards))
        shortSeeds += " " + std::to_string(seed) + ":" + std::to_string(laid);
      Wait(0.3);
      EXPECT_TRUE(algo().CanPlayerMove()) << "seed " << seed << ": the change closed the last way out";
    }
    EXPECT_EQ(shortSeeds, "") << "seeds whose change at count " << row.countBefore + 1 << " laid other than "
                              << row.hazards << " hazards (seed:laid)";
  }
}

TEST_F(SafeMove, WhileLasersStandATrappedAvatarWaitsForThemInsteadOfTakingAShot) {
  PlaceAvatar(0, 0);
  player().shieldCount = 3;  // the two beams cross the avatar's own cell
  Fire(6);                   // row 0: (1, 0) unsafe
  Fire(0);                   // column 0: (0, 1) unsafe
  int standingAtFirstShot = -1;
  bool safeAtFirstShot = false;
  algo().onShotPicked = [&](const std::vector<int>&) {
    if (standingAtFirstShot >= 0) return;
    standingAtFirstShot = LiveLasers();
    safeAtFirstShot = algo().CanPlayerMove();
  };
  algo().StartWaveRoutine(0, false);
  ASSERT_TRUE(RunUntil([&] { return standingAtFirstShot >= 0; }, 5));
  EXPECT_LT(standingAtFirstShot, 2) << "the shot came while both lasers still stood";
  EXPECT_TRUE(safeAtFirstShot);
  EXPECT_FALSE(Logged("un seul laser"));
}

TEST_F(SafeMove, ALaserFromBeforeAGrowthLeavesTheNewTableAlone) {
  PlaceAvatar(1, 1);
  player().shieldCount = 3;
  Fire(9);  // row 1 from the right, on the 3 x 3 board
  tiles().PlaceAllTiles(5, 0);
  ASSERT_TRUE(RunUntil([&] { return !tiles().ChangingGrid && LiveLasers() == 0; }, 6));
  ASSERT_EQ(algo().BoardTable.size(), 5u);
  ExpectTableZero();
  for (bool taken : algo().LaserOccupedPos) EXPECT_FALSE(taken);
}

}  // namespace
}  // namespace zaz::testing
