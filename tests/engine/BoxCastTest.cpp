// Box casts along a board of 3-unit tiles, the way the laser looks for walls.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "SceneFixture.h"

namespace zaz::test {
namespace {

// Sweeps a 1x1 box through two columns of 3x3 tiles and checks which colliders BoxCastAll returns,
// and in what order. SetUp rebuilds the board for each test, Names turns hits into tile names so
// that results compare as lists, and Tile reaches one collider to alter it or compare it. The
// fixed cases look at order, distances and skipped colliders, while the table of CastCase rows
// runs the same check over other origins, directions and lengths.
class BoxCast : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Two columns of three tiles: x = 0 and x = 3, y = 3, 6, 9.
    for (int col = 0; col < 2; ++col)
      for (int row = 1; row <= 3; ++row) {
        auto& box =
            AddBox(scene(), "tile" + std::to_string(col) + "," + std::to_string(row), col * 3.0f, row * 3.0f, 3, 3);
        // Rows 1 and 3 are triggers and row 2 is solid, so a cast up either column crosses both
        // kinds.
        box.isTrigger = row != 2;  // solid or trigger, a cast meets both
      }
  }
  std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject().name);
    return out;
  }
  // The result of Find is dereferenced unchecked, so col must be 0 or 1 and row 1 to 3.
  BoxCollider2D& Tile(int col, int row) {
    return *scene().Find("tile" + std::to_string(col) + "," + std::to_string(row))->GetComponent<BoxCollider2D>();
  }
};

TEST_F(BoxCast, HitsEveryColliderOfItsLaneNearestFirst) {
  const auto hits = Physics2D::BoxCastAll(scene(), {0, 0}, {1, 1}, 0, {0, 1}, 20);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"tile0,1", "tile0,2", "tile0,3"}));
  // Stops the test here if the count is off, since the lines below index into hits.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 1.0f, 1e-5);  // 3 - 1.5 - 0.5
  // The second tile's near edge is at 6 - 1.5 = 4.5 and the box's leading edge starts at 0.5, so
  // it travels 4.
  EXPECT_NEAR(hits[1].distance, 4.0f, 1e-5);
  EXPECT_NEAR(hits[2].distance, 7.0f, 1e-5);
  EXPECT_EQ(hits[0].transform, &Tile(0, 1).transform());
}

struct CastCase {
  Vector2 origin, direction;
  float distance;
  std::vector<std::string> expected;
  // It becomes part of the googletest name, so it must be unique within the suite and hold no
  // spaces.
  const char* name;  ///< the case's name in the test list
};

class BoxCastCases : public BoxCast, public ::testing::WithParamInterface<CastCase> {};

TEST_P(BoxCastCases, FindsWhatLiesInTheSweep) {
  const CastCase c = GetParam();
  EXPECT_EQ(Names(Physics2D::BoxCastAll(scene(), c.origin, {1, 1}, 0, c.direction, c.distance)), c.expected);
}

// The first tile is met after 1 unit and the second after 4, so a length of 4 still includes the
// second and 0.99 reaches nothing. From x = 1.5 the box spans 1 to 2 and overlaps both columns;
// tiles at equal distance are expected with column 0 first. A tile that already holds the origin
// is reported, and a zero direction finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, BoxCastCases,
    ::testing::Values(CastCase{{0, 0}, {0, 1}, 4.0f, {"tile0,1", "tile0,2"}, "StopsAtTheDistance"},
                      CastCase{{0, 0}, {0, 1}, 0.99f, {}, "ShortOfTheFirst"},
                      CastCase{{0, 0}, {0, -1}, 20, {}, "Behind"},
                      CastCase{{3, 12}, {0, -2}, 20, {"tile1,3", "tile1,2", "tile1,1"}, "OtherLaneDown"},
                      CastCase{{1.5f, 0},
                               {0, 1},
                               20,
                               {"tile0,1", "tile1,1", "tile0,2", "tile1,2", "tile0,3", "tile1,3"},
                               "OnTheSeamBothLanes"},
                      CastCase{{-5, 6}, {1, 0}, 20, {"tile0,2", "tile1,2"}, "AlongARow"},
                      CastCase{{0, 6}, {1, 0}, 20, {"tile0,2", "tile1,2"}, "StartingInside"},
                      CastCase{{0, 0}, {0, 0}, 20, {}, "NoDirection"}),
    [](const ::testing::TestParamInfo<CastCase>& c) { return std::string(c.param.name); });

TEST_F(BoxCast, SkipsEdgeOnDisabledAndInactiveColliders) {
  // A quarter turn about x leaves the tile edge-on to the xy plane, with no area for the cast to
  // meet.
  Tile(0, 1).transform().localEulerAngles = {90, 0, 0};
  Tile(0, 2).SetEnabled(false);
  Tile(1, 1).gameObject().SetActive(false);
  EXPECT_EQ(Names(Physics2D::BoxCastAll(scene(), {0, 0}, {1, 1}, 0, {0, 1}, 20)),
            (std::vector<std::string>{"tile0,3"}));
  EXPECT_EQ(Names(Physics2D::BoxCastAll(scene(), {3, 0}, {1, 1}, 0, {0, 1}, 20)),
            (std::vector<std::string>{"tile1,2", "tile1,3"}));
}

}  // namespace
}  // namespace zaz::test
