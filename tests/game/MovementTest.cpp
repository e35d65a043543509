// Moves: steps, bumps, falls, and what does not count.
#include "GameFixture.h"
#include "tween/Tween.h"

namespace zaz::testing {
namespace {

// Sends MoveCharacter commands to a quiet game and checks where the avatar is headed, whether it
// died and whether the move counted. The board is 3 by 3 tiles, 3 units apart, and the avatar
// starts on Tile(1, 1) at the origin. A command sets wantedPos within the call, while the drawn
// position follows on simulated time, which is why the latter is read after a Wait. Loops over
// several cases Build and start afresh, so that no case inherits the death or the walls of the one
// before.
class Movement : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartQuietGame();
  }
};

TEST_F(Movement, AStepMovesOneTileAndCounts) {
  gm().MoveCharacter("Right");
  EXPECT_EQ(player().wantedPos, Vector3(3, 0, 0));
  EXPECT_EQ(gm().CurrentGameMoveCount, 1);
  Wait(0.1);
  EXPECT_EQ(player().transform().position(), Vector3(3, 0, 0));
  EXPECT_EQ(player().lastPos, Vector3(0, 0, 0));
  EXPECT_FALSE(player().dead);
}

TEST_F(Movement, SteppingOffAnyEdgeFallsIntoTheVoid) {
  struct Case {
    int x, y;
    const char* dir;
  };
  // A step outward from the middle of a side leaves the board: from (0, 1), Left leads to column
  // -1.
  for (const Case& c : std::vector<Case>{{0, 1, "Left"}, {2, 1, "Right"}, {1, 2, "Up"}, {1, 0, "Bottom"}}) {
    Build(1);
    StartQuietGame();
    PlaceAvatar(c.x, c.y);
    gm().MoveCharacter(c.dir);
    EXPECT_TRUE(player().dead) << c.dir;
    EXPECT_EQ(player().DeathCause, "Void") << c.dir;
    EXPECT_FALSE(gm().isGamePlaying);
    EXPECT_EQ(gm().CurrentGameMoveCount, 1);
  }
}

// A fall shrinks the avatar away evenly, off an edge or into a hole: the
// landing squash and the idle pulse must not stretch it on the way.
TEST_F(Movement, AFallingAvatarShrinksEvenlyToNothing) {
  for (bool hole : {false, true}) {
    Build(1);
    StartQuietGame();
    PlaceAvatar(hole ? 1 : 0, 1);
    Wait(0.5);  // the idle pulse is running
    if (hole) algo().CreateBadTile(Tile(2, 1));
    Wait(0.3);
    gm().MoveCharacter(hole ? "Right" : "Left");
    ASSERT_TRUE(player().dead);
    // A loose first bound; from then on a frame's larger axis may not exceed the last frame's.
    float previous = 2;
    for (int frame = 0; frame < 30; ++frame) {
      Wait(1.0 / 60);
      const Vector3 s = player().transform().localScale;
      EXPECT_LE(std::max(s.x, s.y), previous + 1e-4f) << (hole ? "hole" : "edge") << " frame " << frame;
      EXPECT_NEAR(s.x, s.y, 0.12f) << (hole ? "hole" : "edge") << " frame " << frame;
      previous = std::max(s.x, s.y);
    }
    EXPECT_NEAR(player().transform().localScale.y, 0, 1e-3f);
  }
}

TEST_F(Movement, MovesOntoTheTopAndBottomRowsDoNotFall) {
  gm().MoveCharacter("Up");
  EXPECT_FALSE(player().dead);
  Wait(0.2);
  gm().MoveCharacter("Bottom");
  // Sent with no wait in between, the two steps still add up from the target: 3 - 3 - 3 = -3.
  gm().MoveCharacter("Bottom");
  EXPECT_FALSE(player().dead);
  EXPECT_EQ(player().wantedPos, Vector3(0, -3, 0));
}

TEST_F(Movement, MovingOntoAHoleKillsOnceAndCounts) {
  algo().CreateBadTile(Tile(2, 1));
  Wait(0.2);
  gm().MoveCharacter("Right");
  EXPECT_TRUE(player().dead);
  EXPECT_EQ(player().DeathCause, "Void");
  EXPECT_EQ(player().KilledBy, "Void");
  EXPECT_EQ(player().wantedPos, Vector3(3, 0, 0));
  EXPECT_EQ(gm().CurrentGameMoveCount, 1);
  EXPECT_EQ(zaz().spokenLines.size(), 1u + 1u);  // the start line and one death line
}

TEST_F(Movement, BumpingIntoAWallKeepsThePositionAndDoesNotCount) {
  for (bool breakable : {false, true}) {
    Build(1);
    StartQuietGame();
    algo().CreateBlockedTile(Tile(1, 2), breakable);
    Wait(0.3);
    gm().MoveCharacter("Up");
    EXPECT_EQ(player().wantedPos, Vector3(0, 0, 0));
    EXPECT_EQ(gm().CurrentGameMoveCount, 0);
    // By now a drawn bump must have brought the avatar back.
    Wait(0.2);
    EXPECT_EQ(player().transform().position(), Vector3(0, 0, 0));
    EXPECT_FALSE(player().dead);
  }
}

// A wall or hole is listed, counted and given its collider at once but shows
// only after its half-flip; a step onto it before then turns the tile back,
// and the hazard must go from the lists as if it had never been laid.
TEST_F(Movement, AHazardSteppedOnBeforeItShowsIsCancelledAsIfNeverLaid) {
  enum class Kind { Wall, BreakableWall, Hole };
  for (Kind kind : {Kind::Wall, Kind::BreakableWall, Kind::Hole}) {
    SCOPED_TRACE(kind == Kind::Wall ? "wall" : kind == Kind::Hole ? "hole" : "breakable wall");
    Build(1);
    StartQuietGame();
    SceneObject& tile = Tile(2, 1);
    if (kind == Kind::Hole)
      algo().CreateBadTile(tile);
    else
      algo().CreateBlockedTile(tile, kind == Kind::BreakableWall);
    Wait(0.05);  // half-way through the first half-flip
    gm().MoveCharacter("Right");
    EXPECT_EQ(player().wantedPos, Vector3(3, 0, 0));
    Wait(0.3);
    EXPECT_FALSE(player().dead);
    EXPECT_EQ(tile.GetComponent<Collider2D>(), nullptr);
    EXPECT_EQ(tile.GetComponent<SpriteRenderer>()->sprite, algo().BasicTileSprite);
    EXPECT_FALSE(algo().InElements(tile));
    EXPECT_EQ(Cell(2, 1), 0);
    EXPECT_TRUE(algo().CountedHazards.empty());
  }
}

// Each move's squash ends in a new breath, and quick moves end two squashes
// close together: the breath before must stop, or breaths pile up on the
// avatar for the rest of the game (each stepped every frame, the newest
// starting from the older ones' scale).
TEST_F(Movement, ManyMovesLeaveOneBreathRunning) {
  Wait(1.0);
  const size_t settled = tween::ActiveCount(scene());
  for (int i = 0; i < 40; ++i) {
    gm().MoveCharacter(i % 2 ? "Up" : "Bottom");
    Wait(i % 3 ? 0.15 : 0.4);  // some moves before the last squash has ended
  }
  Wait(1.0);
  EXPECT_EQ(tween::ActiveCount(scene()), settled);
  EXPECT_FALSE(player().dead);
}

TEST_F(Movement, CommandsDuringTheFlyInOrAfterDeathDoNothing) {
  Build(1);
  gm().PlayGame();
  Wait(0.5);
  gm().MoveCharacter("Up");
  EXPECT_EQ(gm().CurrentGameMoveCount, 0);
  EXPECT_EQ(player().wantedPos, Vector3(0, 0, 0));
  Wait(1.0);
  // No death is played: the cleared flag alone must make the command be refused.
  gm().isGamePlaying = false;
  gm().MoveCharacter("Up");
  EXPECT_EQ(gm().CurrentGameMoveCount, 0);
}

TEST_F(Movement, AnUnknownWordJumpsInPlaceAndCounts) {
  // GetPos gives a zero offset for an unknown word, which fits a target that stays put; the move
  // counts all the same.
  gm().MoveCharacter("Sideways");
  EXPECT_EQ(gm().CurrentGameMoveCount, 1);
  EXPECT_EQ(player().wantedPos, Vector3(0, 0, 0));
  EXPECT_FALSE(player().dead);
}

TEST_F(Movement, HorizontalMovesTiltBySideOfTheDestination) {
  gm().MoveCharacter("Left");  // destination x < 0: +5 degrees
  Wait(1.0 / 60);
  EXPECT_GT(player().transform().localEulerAngles.z, 0.0f);
  Wait(0.3);
  gm().MoveCharacter("Right");  // destination x = 0: -5 degrees
  Wait(1.0 / 60);
  EXPECT_LT(player().transform().localEulerAngles.z, 0.0f);
}

TEST_F(Movement, DirectionHelpers) {
  EXPECT_EQ(gm().GetOppositeDir("Up"), "Bottom");
  EXPECT_EQ(gm().GetOppositeDir("Left"), "Right");
  // An unknown word falls back to "Up" instead of failing.
  EXPECT_EQ(gm().GetOppositeDir("nope"), "Up");
  EXPECT_EQ(gm().GetPos("nope"), Vector3(0, 0, 0));
  EXPECT_EQ(gm().GetPos("Bottom"), Vector3(0, -3, 0));
  EXPECT_EQ(gm().GetOppositRotation("Up"), Vector3(90, 0, 0));
  EXPECT_EQ(gm().GetOppositRotation("Bottom"), Vector3(-90, 0, 0));
  EXPECT_EQ(gm().GetOppositRotation("Left"), Vector3(0, 90, 0));
  EXPECT_EQ(gm().GetOppositRotation("Right"), Vector3(0, -90, 0));
}

TEST_F(Movement, KeyboardArrowsMoveLikeTheButtons) {
  Run("press Up\n");
  EXPECT_EQ(player().wantedPos, Vector3(0, 3, 0));
  // The second target builds on the first: (0, 3) plus (-3, 0) gives (-3, 3).
  Run("wait 0.2\npress ArrowLeft\n");
  EXPECT_EQ(player().wantedPos, Vector3(-3, 3, 0));
}

}  // namespace
}  // namespace zaz::testing
