// The director's lists against what stands on the board, over long seeded
// runs with bombs: every wall, hole, bomb and pickup is listed once, nothing
// else is, and no two of them share a tile; the board table holds exactly
// the lines of the live lasers, the areas of the bombs and the counts of the
// walls and holes, every frame; and every change lays its whole count.
#include <algorithm>
#include <map>

#include "Bot.h"
#include "GameFixture.h"
#include "hazards/BombTrigger.h"
#include "hazards/Laser.h"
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
    for (const auto& [tile, things] : onTile) {
      if (things.front() != "wall" && things.front() != "hole") continue;
      const auto& counted = algo().CountedHazards;
      EXPECT_NE(std::find(counted.begin(), counted.end(), tile->handle()), counted.end())
          << when << ": " << tile->name << " (" << things.front() << ") is not counted";
    }
  }

  /// The table against what it counts: every line a live laser of this
  /// table sweeps, the nine cells around every bomb still to go off, and one
  /// per count of a wall or hole the director holds. Not while a board is
  /// being built (tiles still flying are off every cell).
  void ExpectTableMatchesWhatItCounts(const std::string& when) {
    const int n = static_cast<int>(algo().BoardTable.size());
    if (tiles().ChangingGrid || n != tiles().actualLevelSize) return;
    std::vector<std::vector<int>> expected(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
    auto add = [&](int x, int y) {
      if (x >= 0 && y >= 0 && x < n && y < n) ++expected[static_cast<size_t>(x)][static_cast<size_t>(y)];
    };
    for (Transform* child : algo().LaserParent->children()) {
      SceneObject& o = child->gameObject();
      if (o.pendingDestroy()) continue;
      if (auto* laser = o.GetComponent<Laser>()) {
        if (laser->tableGeneration_ != algo().tableGeneration) continue;
        const int rot = algo().GetLaserRot(laser->_index);
        const int line = laser->_index / 2 % n;  // slots come in pairs, columns first, then rows
        for (int k = 0; k < n; ++k) rot == 90 || rot == -90 ? add(line, k) : add(k, line);
      } else if (auto* bomb = o.GetComponent<BombTrigger>(); bomb && !bomb->exploding) {
        int x = 0, y = 0;
        tiles().CellOf(child->position().x, child->position().y, x, y);
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) add(x + dx, y + dy);
      }
    }
    for (const ObjectHandle& h : algo().CountedHazards)
      if (const SceneObject* tile = h.Get()) {
        int x = 0, y = 0;
        tiles().CellOf(tile->transform().position().x, tile->transform().position().y, x, y);
        add(x, y);
      }
    EXPECT_EQ(algo().BoardTable, expected) << when << ": the table and what it counts differ";
  }

  /// A step onto a wall or hole of the change just made, before its look has
  /// come, if one lies beside the avatar: it is cancelled there and then.
  bool StepOntoAnUnshownHazard() {
    const Vector3 at = player().wantedPos;
    const float t = tiles().tileSize;
    const std::pair<const char*, Vector2> moves[] = {
        {"Right", {t, 0}}, {"Left", {-t, 0}}, {"Up", {0, t}}, {"Bottom", {0, -t}}};
    for (const auto& [word, step] : moves) {
      SceneObject* tile = tiles().GetTileFromWPos(at.x + step.x, at.y + step.y);
      if (!tile || !tiles().DoesTileExist(at.x + step.x, at.y + step.y) || !tile->GetComponent<Collider2D>()) continue;
      const SpriteRenderer* face = tile->GetComponent<SpriteRenderer>();
      if (!face || face->sprite != algo().BasicTileSprite) continue;
      gm().MoveCharacter(word);
      return true;
    }
    return false;
  }
};

// A bot plays a real game with bombs from the first change (it never steps
// into a wall or a hole it can see, and its shields are kept full); the
// table is checked every frame and the lists once each change's flips have
// settled. Right after a change the avatar steps onto a new wall or hole
// beside it, when there is one, before its look has come.
TEST_P(HazardLists, ThirtyChangesWithBombsKeepTheListsAndTheBoardInStep) {
  Build(GetParam());
  algo().BombFromSimulation = 1;
  algo().BombChancePerHazard = 0.35f;
  int changesShort = 0;
  algo().onHazardsLaid = [&](int drawn, int laid) { changesShort += laid < drawn; };
  Bot bot(gm(), algo(), tiles(), player());
  gm().PlayGame();
  int checked = 0, cancelled = 0;
  auto frame = [&](double t) {
    player().shieldCount = 3;  // beams and blasts wear shields, so the game runs on
    bot.Think();
    Wait(1.0 / 60);
    ASSERT_FALSE(player().dead) << "t=" << t << " c=" << algo().simulationCount << " cause " << player().DeathCause;
    ExpectTableMatchesWhatItCounts("t=" + std::to_string(t) + " c=" + std::to_string(algo().simulationCount));
  };
  for (double t = 0; t < 30 * 60 && checked < 30; t += 1.0 / 60) {
    const int before = algo().simulationCount;
    frame(t);
    if (HasFatalFailure() || HasFailure()) return;
    if (algo().simulationCount == before) continue;
    cancelled += StepOntoAnUnshownHazard();
    for (int f = 0; f < 15; ++f) {  // a quarter second: every flip is done
      frame(t);
      if (HasFatalFailure() || HasFailure()) return;
    }
    ExpectListsMatchTheBoard("change " + std::to_string(algo().simulationCount));
    if (HasFatalFailure() || HasFailure()) return;
    ++checked;
  }
  EXPECT_EQ(checked, 30);
  EXPECT_GT(cancelled, 0) << "no change laid a wall or hole beside the avatar";
  EXPECT_EQ(changesShort, 0) << "changes that laid fewer hazards than their count";
  RecordProperty("cancelled", cancelled);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HazardLists, ::testing::Values(2u, 5u, 8u, 11u));

}  // namespace
}  // namespace zaz::testing
