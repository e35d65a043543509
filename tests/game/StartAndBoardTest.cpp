// Game start, the tile grid and the board table.
#include <set>

#include "GameFixture.h"
#include "board/BreakableTile.h"
#include "tween/Tween.h"

namespace zaz::testing {
namespace {

class StartAndBoard : public GameFixture {};

TEST_F(StartAndBoard, ScriptedStartShowsALandedThreeByThreeBoard) {
  const std::string out = Run("call GameManager.PlayGame\nwait 1.2\ndump\n");
  const auto d = nlohmann::json::parse(out);
  EXPECT_FALSE(d["TileManager"]["ChangingGrid"].get<bool>());
  EXPECT_EQ(d["TileManager"]["actualLevelSize"], 3);
  EXPECT_FLOAT_EQ(d["camera"]["orthographicSize"].get<float>(), 16.25f);
  std::set<std::string> names;
  for (const auto& o : d["objects"]) {
    const std::string name = o["name"];
    if (name.rfind("tile", 0) != 0) continue;
    names.insert(name);
    const int x = name[4] - '0', y = name[6] - '0';
    EXPECT_NEAR(o["position"][0].get<float>(), -3.0f + 3.0f * static_cast<float>(x), 1e-4) << name;
    EXPECT_NEAR(o["position"][1].get<float>(), -3.0f + 3.0f * static_cast<float>(y), 1e-4) << name;
  }
  EXPECT_EQ(names.size(), 9u);
  EXPECT_TRUE(names.count("tile0,0") && names.count("tile2,2"));
  // The twelve slots of a 3 x 3 board, in slot order.
  const float t = 3;
  const std::vector<std::array<float, 3>> slots{{-t, 2 * t, -90}, {-t, -2 * t, 90}, {0, 2 * t, -90}, {0, -2 * t, 90},
                                                {t, 2 * t, -90},  {t, -2 * t, 90},  {-2 * t, -t, 0}, {2 * t, -t, 180},
                                                {-2 * t, 0, 0},   {2 * t, 0, 180},  {-2 * t, t, 0},  {2 * t, t, 180}};
  ASSERT_EQ(d["GameAlgorithm"]["PotentialPos"].size(), 12u);
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_NEAR(d["GameAlgorithm"]["PotentialPos"][i][0].get<float>(), slots[i][0], 1e-4) << i;
    EXPECT_NEAR(d["GameAlgorithm"]["PotentialPos"][i][1].get<float>(), slots[i][1], 1e-4) << i;
    EXPECT_EQ(d["GameAlgorithm"]["PotenTialRotation"][i].get<int>(), static_cast<int>(slots[i][2])) << i;
  }
  // The board table holds nothing but the lines of the first shot, which the
  // wave loop fires the frame after the last tile lands (at about 1.1 s).
  std::vector<std::vector<int>> expected(3, std::vector<int>(3, 0));
  for (const auto& laser : d["lasers"]) {
    const int slot = laser["slot"];
    for (int i = 0; i < 3; ++i) {
      if (slot < 6)
        expected[static_cast<size_t>(slot / 2)][static_cast<size_t>(i)] += 1;
      else
        expected[static_cast<size_t>(i)][static_cast<size_t>((slot - 6) / 2)] += 1;
    }
  }
  EXPECT_EQ(d["GameAlgorithm"]["BoardTable"].get<std::vector<std::vector<int>>>(), expected);
}

TEST_F(StartAndBoard, TheTableIsZeroWhenTheBoardHasJustLanded) {
  const auto d = nlohmann::json::parse(Run("call GameManager.PlayGame\nwait 1.1\ndump\n"));
  EXPECT_FALSE(d["TileManager"]["ChangingGrid"].get<bool>());
  EXPECT_TRUE(d["lasers"].empty());
  for (const auto& column : d["GameAlgorithm"]["BoardTable"])
    for (const auto& c : column) EXPECT_EQ(c, 0);
}

TEST_F(StartAndBoard, FlyInCarriesTheAvatarAndStartsTheWavesWhenTheLastTileLands) {
  gm().PlayGame();
  EXPECT_TRUE(tiles().ChangingGrid);
  Wait(0.1);
  EXPECT_EQ(player().transform().parent(), &Tile(1, 1).transform());  // rides in with the centre tile
  // tile2,2 has the longest delay: 8/9 s, then a 0.2 s flight.
  Wait(0.95);
  EXPECT_TRUE(tiles().ChangingGrid);
  EXPECT_FALSE(algo().waveRoutineRunning);
  Wait(0.1);
  EXPECT_FALSE(tiles().ChangingGrid);
  EXPECT_TRUE(algo().waveRoutineRunning);
  EXPECT_EQ(player().transform().parent(), nullptr);
  EXPECT_EQ(player().transform().position(), Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(tiles().CamSize, 16.25f);
}

TEST_F(StartAndBoard, TutorialBoardDoesNotStartTheWaves) {
  ui().playingTuto = true;
  gm().PlayGame();
  Wait(1.3);
  EXPECT_FALSE(tiles().ChangingGrid);
  EXPECT_FALSE(algo().waveRoutineRunning);
  EXPECT_EQ(gm().gameCount, 0);
}

TEST_F(StartAndBoard, CheckerboardPaintsCellsWithAnOddSum) {
  StartGame();
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      const Color c = Tile(x, y).GetComponent<SpriteRenderer>()->color;
      EXPECT_EQ(c, (x + y) % 2 ? tiles().TileColor2 : tiles().TileColor1) << x << "," << y;
    }
  EXPECT_NE(tiles().TileColor1, Color::white());
  EXPECT_NE(tiles().TileColor2, Color::white());
}

TEST_F(StartAndBoard, DoesTileExistCoversTheBoardRectangleEdgesIncluded) {
  StartGame();
  struct Case {
    float x, y;
    bool inside;
  };
  for (const Case& c :
       std::vector<Case>{{-3, 0, true}, {3, 3, true}, {3.01f, 0, false}, {0, -3.01f, false}, {0, 0, true}})
    EXPECT_EQ(tiles().DoesTileExist(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(StartAndBoard, DangerMarkerOffTheBoardChangesNothing) {
  StartGame();
  tiles().SetDangerOnTile(-1, 0, true);
  tiles().SetDangerOnTile(3, 0, true);
  tiles().SetDangerOnTile(0, 0, true);
  Wait(0.3);
  EXPECT_NEAR(Tile(0, 0).transform().GetChild(1)->localScale.x, 0.9f, 1e-4);
  EXPECT_NEAR(Tile(1, 0).transform().GetChild(1)->localScale.x, 0.0f, 1e-4);
}

TEST_F(StartAndBoard, GrowthKeepsTheOldTilesRenamesThemAndPlacesThreeBreakableWalls) {
  StartGame();
  SceneObject* oldCorner = &Tile(0, 0);
  std::set<SceneObject*> old;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) old.insert(&Tile(x, y));
  const float camBefore = scene().mainCamera->orthographicSize;
  tiles().PlaceAllTiles(5, 3);
  EXPECT_EQ(&Tile(1, 1), oldCorner);
  EXPECT_EQ(oldCorner->name, "tile1,1");
  Wait(1.3);
  EXPECT_FALSE(tiles().ChangingGrid);
  EXPECT_NEAR(scene().mainCamera->orthographicSize, camBefore + 5, 1e-3);
  int reused = 0, walls = 0;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      reused += old.count(&Tile(x, y)) ? 1 : 0;
      if (Tile(x, y).GetComponent<BreakableTile>()) ++walls;
    }
  EXPECT_EQ(reused, 9);
  EXPECT_EQ(Tile(1, 1).transform().position(), Vector3(-3, -3, 0));  // reused tiles stay put
  // Three picks; a tile already walled may be picked again when it lies in
  // the avatar's row or column, so there are at most three walls.
  EXPECT_EQ(algo().ElementOccupedPos.size(), 3u);
  EXPECT_GE(walls, 2);
  EXPECT_FALSE(Tile(2, 2).GetComponent<BreakableTile>());
  EXPECT_EQ(algo().PotentialPos.size(), 20u);
  // The rebuilt table still counts the walls that stand.
  int counted = 0;
  for (auto& column : algo().BoardTable)
    for (int c : column) counted += c;
  EXPECT_EQ(counted, walls);
}

// Off the screen holds on every board, the 9 x 9 too, where the camera has
// zoomed out the furthest: the avatar parked at the game over and the points
// tiles fly in from (a beam's end without a wall: the laser suite).
TEST_F(StartAndBoard, OffScreenPointsStayOffTheViewOfEveryBoard) {
  StartQuietGame();
  Camera& cam = *scene().mainCamera;
  auto onScreen = [&](float x, float y, float margin) {
    const Vector3 p = cam.WorldToScreenPoint({x, y, 0});
    const float m = margin * scene().screenHeight / (2 * cam.orthographicSize);  // world units in pixels
    return p.x > -m && p.x < scene().screenWidth + m && p.y > -m && p.y < scene().screenHeight + m;
  };
  for (int size : {3, 5, 7, 9}) {
    SCOPED_TRACE("board " + std::to_string(size));
    if (size > 3) {
      tiles().PlaceAllTiles(size, 0);
      ASSERT_TRUE(RunUntil([&] { return !tiles().ChangingGrid && !tween::IsTweening(scene(), &cam); }, 5));
    }
    const float half = tiles().tileSize / 2;  // a tile's or the avatar's half width
    const Vector3 base = tiles().camBasePos;
    EXPECT_FALSE(onScreen(tiles().MaxX, 0, half)) << "the avatar parked at the game over";
    EXPECT_FALSE(onScreen(-tiles().MaxX, 0, half)) << "a tile flying in from the left";
    EXPECT_FALSE(onScreen(0, tiles().MaxY - base.y, half)) << "a tile flying in from above";
    EXPECT_FALSE(onScreen(0, base.y - tiles().MaxY, half)) << "a tile flying in from below";
  }
}

TEST_F(StartAndBoard, DeleteAllTileFliesEverythingOutAndIsHarmlessWithoutABoard) {
  tiles().DeleteAllTile();
  EXPECT_EQ(tiles().actualLevelSize, 0);
  StartGame();
  tiles().DeleteAllTile();
  EXPECT_FALSE(tiles().HasBoard());
  EXPECT_EQ(tiles().firstSize, 0);
  Wait(1.0);
  EXPECT_EQ(tiles().MainTileParent->childCount(), 0);
}

}  // namespace
}  // namespace zaz::testing

namespace zaz::testing {
namespace {

// Each kind of hazard made and removed by script keeps the tile's look, its
// collider, the occupied list and the board table in step.
TEST_F(StartAndBoard, HazardsMadeAndRemovedByScriptKeepLookColliderListAndCountInStep) {
  struct Kind {
    const char* make;
    const char* remove;
    const char* sprite;  // nullptr for a hole, which shows nothing
  } kinds[] = {{"CreateBlockedTile 2 2 false", "DestroyBlockedTile 2 2", "tile_wall"},
               {"CreateBlockedTile 2 2 true", "DestroyBlockedTile 2 2", "tile_breakable"},
               {"CreateBadTile 2 2", "DestroyBadTile 2 2", nullptr}};
  for (const Kind& k : kinds) {
    Build(1);
    StartQuietGame();
    auto tileOf = [](const nlohmann::json& d) {
      for (const auto& o : d["objects"])
        if (o["name"] == "tile2,2") return o;
      return nlohmann::json();
    };
    auto d = nlohmann::json::parse(Run(std::string("call GameAlgorithm.") + k.make + "\nwait 0.6\ndump\n"));
    EXPECT_EQ(tileOf(d)["sprite"], k.sprite ? nlohmann::json(k.sprite) : nlohmann::json()) << k.make;
    EXPECT_TRUE(tileOf(d)["collider"].get<bool>()) << k.make;
    EXPECT_EQ(d["GameAlgorithm"]["ElementOccupedPos"], nlohmann::json::array({"tile2,2"})) << k.make;
    EXPECT_EQ(d["GameAlgorithm"]["BoardTable"][2][2], 1) << k.make;

    d = nlohmann::json::parse(Run(std::string("call GameAlgorithm.") + k.remove + "\nwait 0.6\ndump\n"));
    EXPECT_EQ(tileOf(d)["sprite"], "tile_basic") << k.remove;
    EXPECT_FALSE(tileOf(d)["collider"].get<bool>()) << k.remove;
    EXPECT_TRUE(d["GameAlgorithm"]["ElementOccupedPos"].empty()) << k.remove;
    for (const auto& column : d["GameAlgorithm"]["BoardTable"])
      for (const auto& c : column) EXPECT_EQ(c, 0) << k.remove;
  }
}

}  // namespace
}  // namespace zaz::testing
