// Lasers: charge, path, walls, hits on the avatar, bombs, and the score.
#include <cmath>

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

// A beam measured while a wall is still on its first half-flip finds a
// collider under the plain face and turns the tile back: the wall is gone,
// and so must be its entry and its count.
TEST_F(Lasers, AWallCaughtByABeamBeforeItShowsIsCancelledAsIfNeverLaid) {
  PlaceAvatar(1, 0);
  Fire(kMiddleRowFromLeft);
  Wait(0.95);
  algo().CreateBlockedTile(Tile(1, 1), false);
  Wait(0.1);  // the beam is measured meanwhile
  Laser* laser = Only();
  ASSERT_NE(laser, nullptr);
  EXPECT_TRUE(laser->wallEncountered.empty());
  EXPECT_EQ(Tile(1, 1).GetComponent<Collider2D>(), nullptr);
  EXPECT_FALSE(algo().InElements(Tile(1, 1)));
  EXPECT_EQ(Cell(1, 1), 1) << "the beam's own row only";
  Wait(1.5);
  EXPECT_TRUE(Live().empty());
  EXPECT_EQ(Cell(1, 1), 0);
  EXPECT_EQ(Tile(1, 1).GetComponent<SpriteRenderer>()->sprite, algo().BasicTileSprite);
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
  EXPECT_EQ(player().KilledBy, "Laser");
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

// The statistics count a bomb's death with the beams' (the lethal hit is the
// same), but what killed is the bomb's own word, which the bot's report reads.
TEST_F(Lasers, ABombThatKillsIsCountedAsALaserDeathButNamedABomb) {
  PlaceAvatar(1, 1);
  algo().SpawnBomb(algo().CellToWorld({2, 1}));
  Wait(0.3);
  gm().MoveCharacter("Right");
  Wait(0.2);
  ASSERT_TRUE(player().dead);
  EXPECT_EQ(player().DeathCause, "Laser");
  EXPECT_EQ(player().KilledBy, "Bomb");
}

// Beams with no wall in the way, on every board the game grows to and on
// phone and tablet screens: each must run past the edge of the view along its
// own direction, whichever side it is fired from, so the whole line it marks
// in the board table is really swept.
struct BeamCase {
  int boardSize;
  int screenWidth;
  int screenHeight;
};
void PrintTo(const BeamCase& c, std::ostream* os) {
  *os << c.boardSize << " x " << c.boardSize << " on " << c.screenWidth << " x " << c.screenHeight;
}

class BeamsWithoutAWall : public GameFixture, public ::testing::WithParamInterface<BeamCase> {
 protected:
  void SetUp() override {
    const BeamCase& c = GetParam();
    BuildArriving(1, "", c.screenWidth, c.screenHeight);
    gm().GD.AlreadyPlayed = true;
    ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 2));
    StartQuietGame();
    for (int size = 5; size <= c.boardSize; size += 2) {
      tiles().PlaceAllTiles(size, 0);
      ASSERT_TRUE(
          RunUntil([&] { return !tiles().ChangingGrid && !tween::IsTweening(scene(), scene().mainCamera); }, 5));
    }
    ASSERT_EQ(tiles().actualLevelSize, c.boardSize);
  }
  int n() const { return GetParam().boardSize; }
  int SlotAboveColumn(int x) const { return 2 * x; }
  int SlotRightOfRow(int y) const { return 2 * n() + 2 * y + 1; }
};

TEST_P(BeamsWithoutAWall, EveryBeamRunsPastTheEdgeOfTheViewAlongItsOwnDirection) {
  player().shieldCount = 3;
  const int slots = 4 * n();
  for (int slot = 0; slot < slots; ++slot) Fire(slot, slot == 0);
  ASSERT_TRUE(RunUntil(
      [&] {
        for (Transform* c : algo().LaserParent->children())
          if (auto* l = c->gameObject().GetComponent<Laser>(); l && l->state == Laser::State::Charging) return false;
        return true;
      },
      1.2));

  const Camera& cam = *scene().mainCamera;
  const Vector3 centre = cam.transform().position();
  const float halfH = cam.orthographicSize;
  const float halfW = halfH * static_cast<float>(scene().screenWidth) / static_cast<float>(scene().screenHeight);
  const float boardEdge = tiles().tileSize * static_cast<float>(n()) / 2;
  int measured = 0;
  for (Transform* c : algo().LaserParent->children()) {
    auto* laser = c->gameObject().GetComponent<Laser>();
    if (!laser) continue;
    ++measured;
    const int slot = laser->_index;
    const Vector2 from = algo().GetLaserPos(slot);
    const float rad = static_cast<float>(algo().GetLaserRot(slot)) * 0.017453292f;
    const Vector2 d{std::cos(rad), std::sin(rad)};
    const Vector2 end{from.x + d.x * laser->pos.x, from.y + d.y * laser->pos.x};
    SCOPED_TRACE("slot " + std::to_string(slot) + " from (" + std::to_string(from.x) + ", " + std::to_string(from.y) +
                 ") ends at (" + std::to_string(end.x) + ", " + std::to_string(end.y) + ")");
    EXPECT_TRUE(laser->wallEncountered.empty());
    // The far edge of the board, then the edge of the view, a unit beyond.
    if (d.y < -0.5f) {
      EXPECT_LT(end.y, -boardEdge);
      EXPECT_LT(end.y, centre.y - halfH - 1);
    } else if (d.y > 0.5f) {
      EXPECT_GT(end.y, boardEdge);
      EXPECT_GT(end.y, centre.y + halfH + 1);
    } else if (d.x < -0.5f) {
      EXPECT_LT(end.x, -boardEdge);
      EXPECT_LT(end.x, centre.x - halfW - 1);
    } else {
      EXPECT_GT(end.x, boardEdge);
      EXPECT_GT(end.x, centre.x + halfW + 1);
    }
  }
  EXPECT_EQ(measured, slots);
}

// The cells at the far end of a line are swept too: a beam fired down the
// last column meets the avatar in the bottom corner, one fired left along the
// row below the top meets it at the left edge.
TEST_P(BeamsWithoutAWall, TheBeamMeetsTheAvatarAtTheFarEndOfItsLine) {
  struct Far {
    int slot, x, y;
  };
  for (const Far& far : {Far{SlotAboveColumn(n() - 1), n() - 1, 0}, Far{SlotRightOfRow(n() - 2), 0, n() - 2}}) {
    SCOPED_TRACE("slot " + std::to_string(far.slot));
    ASSERT_TRUE(RunUntil([&] { return player().canDie && LiveLasers() == 0; }, 4));
    PlaceAvatar(far.x, far.y);
    player().shieldCount = 1;
    Fire(far.slot);
    EXPECT_TRUE(RunUntil([&] { return player().shieldCount == 0; }, 3)) << "the beam never reached the avatar";
    EXPECT_FALSE(player().dead);
  }
}

INSTANTIATE_TEST_SUITE_P(BoardsAndScreens, BeamsWithoutAWall,
                         ::testing::ValuesIn(std::vector<BeamCase>{{3, 1080, 1920},
                                                                   {5, 1080, 1920},
                                                                   {7, 1080, 1920},
                                                                   {9, 1080, 1920},
                                                                   {9, 540, 960},
                                                                   {9, 1440, 3200},
                                                                   {9, 1536, 2048},
                                                                   {7, 1920, 1080}}),
                         [](const ::testing::TestParamInfo<BeamCase>& row) {
                           return "Board" + std::to_string(row.param.boardSize) + "On" +
                                  std::to_string(row.param.screenWidth) + "x" + std::to_string(row.param.screenHeight);
                         });

}  // namespace
}  // namespace zaz::testing
