// Lasers: charge, path, walls, hits on the avatar, bombs, and the score.
#include "GameFixture.h"
#include "board/BreakableTile.h"
#include "hazards/BombTrigger.h"
#include "hazards/Laser.h"
#include "hazards/LaserTrigger.h"

namespace zaz::testing {
namespace {

class Lasers : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartQuietGame();
  }
  std::vector<Laser*> Live() {
    std::vector<Laser*> out;
    for (Transform* c : algo().LaserParent->children())
      if (auto* l = c->gameObject().GetComponent<Laser>(); l && !c->gameObject().pendingDestroy()) out.push_back(l);
    return out;
  }
  Laser* Only() {
    auto live = Live();
    EXPECT_EQ(live.size(), 1u);
    return live.empty() ? nullptr : live.front();
  }
  // Slot 8: row 1 from the left, at (-6, 0); slot 6: row 0 from the left.
  static constexpr int kMiddleRowFromLeft = 8;
  static constexpr int kBottomRowFromLeft = 6;
};

TEST_F(Lasers, FiresOneSecondAfterItIsSpawnedAndRetiresFreeingItsSlot) {
  PlaceAvatar(1, 0);
  Fire(kMiddleRowFromLeft);
  EXPECT_TRUE(algo().LaserOccupedPos[kMiddleRowFromLeft]);
  EXPECT_EQ(Cell(0, 1), 1);
  Wait(0.98);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->state, Laser::State::Charging);
  Wait(0.04);
  EXPECT_EQ(Only()->state, Laser::State::Firing);
  Wait(1.5);
  EXPECT_TRUE(Live().empty());
  EXPECT_FALSE(algo().LaserOccupedPos[kMiddleRowFromLeft]);
  EXPECT_EQ(Cell(0, 1), 0);
  EXPECT_EQ(gm().Score, 1);
}

TEST_F(Lasers, TheTutorialHoldsAChargedLaserUntilItIsLetGo) {
  PlaceAvatar(1, 0);
  ui().playingTuto = true;
  Fire(kMiddleRowFromLeft);
  Only()->ThrowLaser();  // still charging: nothing to let go yet
  Wait(1.02);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->state, Laser::State::Held);
  Wait(3);
  EXPECT_EQ(Only()->state, Laser::State::Held) << "held for as long as the tutorial wants";
  Only()->ThrowLaser();
  EXPECT_EQ(Only()->state, Laser::State::Firing) << "fires at once, not a frame later";
  Wait(1.5);
  EXPECT_TRUE(Live().empty());
  EXPECT_EQ(ui().tutoPhase, "Conclusion") << "a dodge moves the tutorial on";
}

TEST_F(Lasers, ABeamStopsHalfATileBeforeTheNearerWall) {
  PlaceAvatar(1, 0);
  algo().CreateBlockedTile(Tile(1, 1), false);
  algo().CreateBlockedTile(Tile(2, 1), false);
  Wait(0.3);
  Fire(kMiddleRowFromLeft);
  Wait(1.02);
  Laser* laser = Only();
  ASSERT_NE(laser, nullptr);
  EXPECT_NEAR(laser->pos.x, 6.0f - 1.5f, 1e-4);  // from x = -6 to the wall at 0, less half a tile
  ASSERT_EQ(laser->wallEncountered.size(), 1u);
  EXPECT_EQ(&laser->wallEncountered[0]->gameObject(), &Tile(1, 1));
  Wait(0.5);
  EXPECT_NEAR(laser->point->localPosition.x, 4.5f, 1e-3);
}

TEST_F(Lasers, WithoutAWallTheBeamRunsOffTheScreenAndCrossesHoles) {
  PlaceAvatar(1, 0);
  algo().CreateBadTile(Tile(1, 1));
  Wait(0.3);
  Fire(kMiddleRowFromLeft);
  Wait(1.02);
  Laser* laser = Only();
  ASSERT_NE(laser, nullptr);
  EXPECT_TRUE(laser->wallEncountered.empty());
  EXPECT_GT(laser->pos.x, 12.0f);
}

TEST_F(Lasers, ABreakableWallSurvivesOneHitAndBreaksOnTheSecond) {
  PlaceAvatar(1, 0);
  algo().CreateBlockedTile(Tile(1, 1), true);
  Wait(0.3);
  Fire(kMiddleRowFromLeft);
  Wait(2.0);
  auto* wall = Tile(1, 1).GetComponent<BreakableTile>();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->ProtectionLeft, 1);
  EXPECT_EQ(Cell(1, 1), 1);
  Fire(kMiddleRowFromLeft);
  Wait(2.0);
  EXPECT_EQ(Tile(1, 1).GetComponent<BreakableTile>(), nullptr);
  EXPECT_EQ(Tile(1, 1).GetComponent<Collider2D>(), nullptr);
  EXPECT_EQ(Cell(1, 1), 0);
  EXPECT_TRUE(algo().ElementOccupedPos.empty());
}

TEST_F(Lasers, AWallHitAgainBeforeItsRemovalIsNotCountedOffTwice) {
  algo().CreateBlockedTile(Tile(1, 1), true);
  Wait(0.3);
  auto* wall = Tile(1, 1).GetComponent<BreakableTile>();
  wall->Dammaged(2);
  wall->Dammaged(1);  // a second laser lands within the removal's first half-flip
  Wait(0.5);
  EXPECT_EQ(Cell(1, 1), 0);
}

TEST_F(Lasers, AShieldTakesOneHitTheSameLaserCannotHitTwiceAndImmunityHolds) {
  PlaceAvatar(1, 1);
  player().shieldCount = 1;
  Fire(kMiddleRowFromLeft);
  // The emitter shakes while it fires, so the beam meets the avatar within a
  // frame or two of 1.15 s, by the seeded draws.
  ASSERT_TRUE(RunUntil([&] { return player().shieldCount == 0; }, 1.25));
  EXPECT_FALSE(player().dead);
  EXPECT_EQ(player().shieldCount, 0);
  EXPECT_FALSE(player().canDie);
  // A second laser along the avatar's column lands within the 0.5 s immunity.
  gm().isGamePlaying = true;
  Fire(2 * 1 + 1);  // column 1 from below
  Wait(0.3);        // still charging
  // Step out of the first beam and back in: that laser has met the avatar already.
  Wait(0.4);
  EXPECT_TRUE(player().canDie);
}

TEST_F(Lasers, AfterImmunityTheNextHitKills) {
  PlaceAvatar(1, 1);
  player().shieldCount = 1;
  Fire(kMiddleRowFromLeft);
  Wait(1.3);
  EXPECT_FALSE(player().dead);
  Wait(0.5);
  Fire(2 * 1 + 1);
  Wait(1.3);
  EXPECT_TRUE(player().dead);
  EXPECT_EQ(player().DeathCause, "Laser");
  EXPECT_FALSE(gm().isGamePlaying);
}

TEST_F(Lasers, SecondLaserWithinImmunityDoesNothing) {
  PlaceAvatar(1, 1);
  player().shieldCount = 1;
  Fire(kMiddleRowFromLeft);
  Fire(2 * 1 + 1, false);  // same moment, the avatar's column
  Wait(1.3);
  EXPECT_FALSE(player().dead);
  EXPECT_EQ(player().shieldCount, 0);
}

TEST_F(Lasers, AKillerLaserKeepsItsSlotAndStopsTheWaves) {
  PlaceAvatar(1, 1);
  gm().isLaserPlaying = true;
  ui().onMenu = true;  // no game-over panel comes to clear the board
  Fire(kMiddleRowFromLeft);
  Wait(5);
  ASSERT_EQ(Live().size(), 1u);
  EXPECT_TRUE(Live()[0]->trigger->KilledPlayer);
  EXPECT_TRUE(algo().LaserOccupedPos[kMiddleRowFromLeft]);
  EXPECT_FALSE(gm().isLaserPlaying);
}

TEST_F(Lasers, TheScoreCountsLasersFiredWhileTheGameRunsOnly) {
  PlaceAvatar(0, 0);
  Fire(kMiddleRowFromLeft);
  Fire(2 * 2);  // column 2 from above
  EXPECT_EQ(gm().Score, 2);
  gm().isGamePlaying = false;
  Fire(2 * 1);
  EXPECT_EQ(gm().Score, 2);
  EXPECT_EQ(Live().size(), 2u);
}

TEST_F(Lasers, ARecordIsCelebratedOnlyWhenPassedAtTwentyOrMore) {
  struct Case {
    int best;
    int lasers;
    bool broken;
    bool celebrated;
  };
  for (const Case& c :
       std::vector<Case>{{19, 20, true, true}, {10, 11, true, false}, {19, 19, false, false}, {0, 1, true, false}}) {
    Build(1);
    StartQuietGame();
    gm().GD.BestScore = c.best;
    const size_t spokenBefore = zaz().linesSaid;
    for (int i = 0; i < c.lasers; ++i) gm().UpdateScore(1);
    EXPECT_EQ(gm().BrokenRecord, c.broken) << c.best;
    const bool celebrated = zaz().linesSaid > spokenBefore;
    EXPECT_EQ(celebrated, c.celebrated) << c.best;
    if (c.broken) {
      EXPECT_EQ(ui().BestScoreText->text, "RECORD : " + std::to_string(c.lasers));
    }
    EXPECT_EQ(gm().GD.BestScore, c.best);  // raised only by the reset
  }
}

TEST_F(Lasers, ABombExplodesOnceAndHurtsTheAvatarOnlyWhenInside) {
  PlaceAvatar(0, 0);
  player().shieldCount = 2;
  algo().SpawnBomb(algo().CellToWorld({2, 1}));
  Wait(0.3);
  EXPECT_EQ(Cell(1, 1), 1);  // placing raises the area ...
  EXPECT_EQ(Cell(2, 2), 1);
  Fire(kMiddleRowFromLeft);
  Wait(1.5);
  ASSERT_EQ(Dump()["bombs"].size(), 1u);
  EXPECT_TRUE(Dump()["bombs"][0]["exploding"].get<bool>());
  EXPECT_EQ(Cell(1, 2), 0);  // ... and the explosion lowers it back
  EXPECT_EQ(Cell(2, 0), 0);
  EXPECT_EQ(Cell(1, 1), 1);            // the beam's own row is still marked
  EXPECT_EQ(player().shieldCount, 2);  // the avatar was outside
  auto* bomb = algo().LaserParent->GetChild(0)->gameObject().GetComponent<BombTrigger>();
  if (bomb) bomb->StartRoutine(bomb->Explosion());  // set off again: nothing
  EXPECT_EQ(Cell(1, 2), 0);
  Wait(1.0);
  for (auto& column : algo().BoardTable)
    for (int c : column) EXPECT_EQ(c, 0);
  EXPECT_TRUE(Dump()["bombs"].empty());
}

TEST_F(Lasers, SteppingOntoABombSetsItOffAndCostsAShield) {
  PlaceAvatar(1, 1);
  player().shieldCount = 1;
  algo().SpawnBomb(algo().CellToWorld({2, 1}));
  Wait(0.3);
  gm().MoveCharacter("Right");
  Wait(0.2);
  EXPECT_EQ(player().shieldCount, 0);
  EXPECT_FALSE(player().dead);
  EXPECT_TRUE(Dump()["bombs"][0]["exploding"].get<bool>());
}

}  // namespace
}  // namespace zaz::testing
