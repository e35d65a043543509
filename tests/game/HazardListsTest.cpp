// The director's lists against what stands on the board, over long seeded
// runs with bombs: every wall, hole, bomb and pickup is listed once, nothing
// else is, and no two of them share a tile.
#include <algorithm>
#include <map>

#include "Bot.h"
#include "GameFixture.h"
#include "hazards/BombTrigger.h"
#include "tween/Tween.h"

namespace zaz::testing {
namespace {

class HazardLists : public GameFixture, public ::testing::WithParamInterface<uint64_t> {
 protected:
  /// What stands on each tile, from the scene itself. Tiles in the middle of
  /// a flip are left out on both sides: their look is on its way.
  void ExpectListsMatchTheBoard(const std::string& when) {
    const int n = tiles().actualLevelSize;
    std::map<SceneObject*, std::vector<std::string>> onTile;
    auto settled = [](SceneObject* tile) { return tile && !tween::IsTweening(tile->transform()); };
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) {
        SceneObject* tile = tiles().GetTile(x, y);
        if (!settled(tile)) continue;
        const SpriteRenderer* face = tile->GetComponent<SpriteRenderer>();
        if (!tile->GetComponent<Collider2D>() || !face) continue;
        if (!face->sprite)
          onTile[tile].push_back("hole");
        else if (face->sprite != algo().BasicTileSprite)
          onTile[tile].push_back("wall");
      }
    std::vector<const SceneObject*> pickups;
    for (Transform* child : algo().LaserParent->children()) {
      SceneObject& o = child->gameObject();
      if (o.pendingDestroy()) continue;
      const Vector3 p = child->position();
      SceneObject* tile = tiles().GetTileFromWPos(p.x, p.y);
      if (auto* bomb = o.GetComponent<BombTrigger>()) {
        if (bomb->exploding) continue;
        ASSERT_NE(tile, nullptr) << when << ": a bomb off the board";
        if (settled(tile)) onTile[tile].push_back("bomb");
      } else if (o.name.rfind("Money", 0) == 0 || o.tag == "Shield") {
        pickups.push_back(&o);
        ASSERT_NE(tile, nullptr) << when << ": " << o.name << " off the board";
        if (settled(tile)) onTile[tile].push_back(o.name);
      }
    }
    std::map<SceneObject*, int> listed;
    for (const ObjectHandle& h : algo().ElementOccupedPos) {
      SceneObject* tile = h.Get();
      ASSERT_NE(tile, nullptr) << when << ": a destroyed tile is listed";
      if (settled(tile)) ++listed[tile];
    }
    for (const auto& [tile, things] : onTile) {
      EXPECT_EQ(things.size(), 1u) << when << ": " << tile->name << " carries " << ::testing::PrintToString(things);
      EXPECT_EQ(listed[tile], 1) << when << ": " << tile->name << " (" << things.front() << ") is listed "
                                 << listed[tile] << " times";
    }
    for (const auto& [tile, count] : listed)
      EXPECT_TRUE(onTile.count(tile)) << when << ": " << tile->name << " is listed but carries nothing";
    std::vector<const SceneObject*> bonus;
    for (const ObjectHandle& h : algo().BonusPos)
      if (const SceneObject* o = h.Get(); o && !o->pendingDestroy()) bonus.push_back(o);
    std::sort(bonus.begin(), bonus.end());
    std::sort(pickups.begin(), pickups.end());
    EXPECT_EQ(bonus, pickups) << when << ": the pickups lying and the pickups listed differ";
  }
};

// A bot plays a real game with bombs from the first change (it never steps
// into a wall or a hole, and its shields are kept full); the lists are
// checked once each change's flips have settled.
TEST_P(HazardLists, ThirtyChangesWithBombsKeepTheListsAndTheBoardInStep) {
  Build(GetParam());
  algo().BombFromSimulation = 1;
  algo().BombChancePerHazard = 0.35f;
  Bot bot(gm(), algo(), tiles(), player());
  gm().PlayGame();
  int checked = 0;
  for (double t = 0; t < 30 * 60 && checked < 30; t += 1.0 / 60) {
    const int before = algo().simulationCount;
    player().shieldCount = 3;  // beams and blasts wear shields, so the game runs on
    bot.Think();
    Wait(1.0 / 60);
    ASSERT_FALSE(player().dead) << "t=" << t << " c=" << algo().simulationCount << " cause " << player().DeathCause;
    if (algo().simulationCount == before) continue;
    for (int f = 0; f < 15; ++f) {  // a quarter second: every flip is done
      bot.Think();
      Wait(1.0 / 60);
    }
    ExpectListsMatchTheBoard("change " + std::to_string(algo().simulationCount));
    if (HasFatalFailure() || HasFailure()) return;
    ++checked;
  }
  EXPECT_EQ(checked, 30);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HazardLists, ::testing::Values(2u, 5u, 11u));

}  // namespace
}  // namespace zaz::testing
