// The board's script names: laying and clearing the tiles, the danger marks,
// the board's size and the tiles as board objects.
#include "board/TileManager.h"
#include "script/Registry.h"

namespace zaz {

using namespace script;

namespace {

// A first board is any odd size (the centre cell is the avatar's); a board
// that stands can only grow by a ring, as the waves grow it.
Status PlaceTiles(TileManager& tm, int size, int blocked) {
  if (size % 2 == 0)
    return Refuse("size must be odd (the avatar stands on the centre cell), not " + std::to_string(size));
  if (tm.HasBoard() && size != tm.actualLevelSize + 2)
    return Refuse("a standing board of " + std::to_string(tm.actualLevelSize) + " can only grow to " +
                  std::to_string(tm.actualLevelSize + 2) + ", not " + std::to_string(size));
  if (blocked > size * size - 1)
    return Refuse("BlockedTileCount must leave the centre free: at most " + std::to_string(size * size - 1));
  tm.PlaceAllTiles(size, blocked);
  return Ok();
}

Status MarkDanger(TileManager& tm, int x, int y, bool state) {
  if (!tm.GetTile(x, y)) return Refuse("no tile at " + std::to_string(x) + "," + std::to_string(y));
  tm.SetDangerOnTile(x, y, state);
  return Ok();
}

}  // namespace

void TileManager::RegisterScript(Registry& r) {
  r.Class<TileManager>("TileManager")
      .Operation("PlaceAllTiles", PlaceTiles, Int{"size", 3, 15}, Int{"BlockedTileCount", 0})
      .Operation("DeleteAllTile", &TileManager::DeleteAllTile)
      .Operation("SetDangerOnTile", MarkDanger, Int{"x", 0}, Int{"y", 0}, Bool{"state"})
      .Dump("actualLevelSize", &TileManager::actualLevelSize)
      .Dump("firstSize", &TileManager::firstSize)
      .Dump("ChangingGrid", &TileManager::ChangingGrid)
      .Dump("CamSize", &TileManager::CamSize)
      .Dump("tileSize", &TileManager::tileSize)
      .Dump("MaxX", &TileManager::MaxX)
      .Dump("MaxY", &TileManager::MaxY)
      .BoardObjects(0, &TileManager::MainTileParent);
}

}  // namespace zaz
