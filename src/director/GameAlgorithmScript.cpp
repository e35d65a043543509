// The director's script names: the board table, the wave loop and its
// difficulty, the lasers and the tile hazards and pickups. Tile operations
// take cell indices (x y) rather than world points.
#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "script/Registry.h"

namespace zaz {

using namespace script;

namespace {

std::string CellName(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Turns a bad slot into a message for the script, where GetLaserPos would answer with a default
// point and SetLaserPos would do nothing. ComputePos makes four slots for each row of the board,
// so a board of 3 accepts 0 to 11; before it has run, the list is empty and every slot is refused.
Status SlotFits(const GameAlgorithm& algo, int slot) {
  if (slot >= 0 && slot < static_cast<int>(algo.PotentialPos.size())) return Ok();
  return Refuse("no laser slot " + std::to_string(slot) + " (this board has " +
                std::to_string(algo.PotentialPos.size()) + ")");
}

Json Names(const std::vector<ObjectHandle>& handles) {
  Json names = Json::array();
  // Handles whose object is gone are skipped, so the result can be shorter than the list and its
  // positions need not match the list's indices.
  for (const ObjectHandle& h : handles)
    if (SceneObject* o = h.Get()) names.push_back(o->name);
  return names;
}

// Null means either that the director has no tile manager yet or that the manager returned no
// tile; callers report both as a missing tile.
SceneObject* TileAt(const GameAlgorithm& algo, int x, int y) {
  return algo.tileManager ? algo.tileManager->GetTile(x, y) : nullptr;
}

/// An operation on the tile of a cell, refused when the cell is off the board.
template <class... Extra>
auto OnTile(void (GameAlgorithm::*op)(SceneObject&, Extra...)) {
  // The extra parameters are deduced from the member function: CreateBlockedTile adds a bool to
  // the script's x and y, DestroyBlockedTile adds nothing. The member pointer is captured by
  // value, so the returned callable outlives this call.
  return [op](GameAlgorithm& algo, int x, int y, Extra... extra) -> Status {
    SceneObject* tile = TileAt(algo, x, y);
    // The operations take a reference, so a null tile has to be refused before it is dereferenced
    // below.
    if (!tile) return Refuse("no tile at " + CellName(x, y));
    (algo.*op)(*tile, extra...);
    return Ok();
  };
}

/// An operation on the world point of a cell, refused when the cell is off the board.
template <class... Extra>
auto OnCell(void (GameAlgorithm::*op)(Vector2, Extra...), bool cellIndices = false) {
  // The flag tells which kind of Vector2 the operation expects. SetBombState takes cell indices,
  // as RecountStandingHazards calls it; the spawns get a world point. On a board of 3 with tiles
  // of size 3 the offset is -3, so cell (2, 0) becomes (3, -3) for a spawn and stays (2, 0) for
  // the bomb mark.
  return [op, cellIndices](GameAlgorithm& algo, int x, int y, Extra... extra) -> Status {
    // The tile is looked up only to prove that the cell exists; the operation itself gets the
    // coordinates.
    if (!TileAt(algo, x, y)) return Refuse("no tile at " + CellName(x, y));
    const Vector2 cell{static_cast<float>(x), static_cast<float>(y)};
    (algo.*op)(cellIndices ? cell : algo.CellToWorld(cell), extra...);
    return Ok();
  };
}

// Point and rotation are both looked up from the slot, so they agree with the index passed along.
// With a board of 3 and tiles of size 3, slot 0 fires from (-3, 6) at -90.
Status SpawnAtSlot(GameAlgorithm& algo, int slot, bool nextStage, bool isMain) {
  if (Status s = SlotFits(algo, slot); !s.ok()) return s;
  algo.SpawnLaser(algo.GetLaserPos(slot), algo.GetLaserRot(slot), slot, nextStage, isMain);
  return Ok();
}

}  // namespace

void GameAlgorithm::RegisterScript(Registry& r) {
  // These descriptors are shared by the registrations below, where they are listed in the order of
  // the handler's own parameters after the director. Swapping two of the same type would still
  // compile but feed the values to the wrong parameters.
  const Int x{"x", 0}, y{"y", 0}, slot{"slot", 0};
  const Bool state{"state"}, nextStage{"nextStage"}, isMain{"isMain"};
  // GameCoroutine goes through StartWaveRoutine, so a loop already waiting is ended before the new
  // one starts. The lists of handles are dumped through Names, as a script can read an object's
  // name but not a handle.
  r.Class<GameAlgorithm>("GameAlgorithm")
      .Operation("ComputePos", &GameAlgorithm::ComputePos)
      .Operation("PrintBoard", &GameAlgorithm::PrintBoard)
      .Operation("IniTializeGame", &GameAlgorithm::IniTializeGame)
      .Operation("NextStage", &GameAlgorithm::NextStage)
      .Operation("ChangeSimulation", &GameAlgorithm::ChangeSimulation)
      .Operation(
          "GameCoroutine",
          [](GameAlgorithm& algo, float before, bool canSetNext) { algo.StartWaveRoutine(before, canSetNext); },
          Float{"TimeBefore", 0, 3600}, Bool{"canSetNext"})
      // SpawnLaser SLOT [nextStage isMain] fires from a slot; the full form names the point too.
      .Operation(
          "SpawnLaser", [](GameAlgorithm& algo, int at) { return SpawnAtSlot(algo, at, false, true); }, slot)
      .Operation("SpawnLaser", SpawnAtSlot, slot, nextStage, isMain)
      .Operation(
          "SpawnLaser",
          [](GameAlgorithm& algo, float px, float py, int rotation, int at, bool next, bool main) -> Status {
            // Only the slot is checked against the board. The point and rotation come from the
            // script as given and may differ from the slot's own.
            if (Status s = SlotFits(algo, at); !s.ok()) return s;
            algo.SpawnLaser({px, py}, rotation, at, next, main);
            return Ok();
          },
          Float{"X", -1000, 1000}, Float{"Y", -1000, 1000}, Int{"ROT", -360, 360}, slot, nextStage, isMain)
      .Operation("CreateBlockedTile", OnTile(&GameAlgorithm::CreateBlockedTile), x, y, Bool{"Breakable"})
      .Operation("DestroyBlockedTile", OnTile(&GameAlgorithm::DestroyBlockedTile), x, y)
      .Operation("CreateBadTile", OnTile(&GameAlgorithm::CreateBadTile), x, y)
      .Operation("DestroyBadTile", OnTile(&GameAlgorithm::DestroyBadTile), x, y)
      .Operation("TurnToBasicTile", OnTile(&GameAlgorithm::TurnToBasicTile), x, y)
      .Operation("SpawnMoney", OnCell(&GameAlgorithm::SpawnMoney), x, y)
      .Operation("SpawnShield", OnCell(&GameAlgorithm::SpawnShield), x, y)
      .Operation("SpawnBomb", OnCell(&GameAlgorithm::SpawnBomb), x, y)
      .Operation("SetBombState", OnCell(&GameAlgorithm::SetBombState, true), x, y, state)
      .Operation(
          "SetLaserPos",
          [](GameAlgorithm& algo, int at, bool on) -> Status {
            if (Status s = SlotFits(algo, at); !s.ok()) return s;
            // On adds one to each cell of the slot's row or column and off takes one away, so
            // calls must be paired: two on and one off leave the line at 1, still unsafe.
            // LaserOccupedPos is not changed by this.
            algo.SetLaserPos(at, on);
            return Ok();
          },
          slot, state)
      .Field("simulationCount", &GameAlgorithm::simulationCount, Int{"", 0})
      .Field("ActualStageCount", &GameAlgorithm::ActualStageCount, Int{"", 0})
      .Field("LaserCountPerShot", &GameAlgorithm::LaserCountPerShot, Int{"", 0})
      .Field("TimeBetween", &GameAlgorithm::TimeBetween, Float{"", 0, 60})
      .Field("DifficultyOnTen", &GameAlgorithm::DifficultyOnTen, Float{"", 0, 10})
      .Field("DolaserSequence", &GameAlgorithm::DolaserSequence)
      .Field("NextGrid", &GameAlgorithm::NextGrid, IntList{"", 0})
      .Dump("BoardTable", &GameAlgorithm::BoardTable)
      .Dump("PotentialPos", &GameAlgorithm::PotentialPos)
      .Dump("PotenTialRotation", &GameAlgorithm::PotenTialRotation)
      .Dump("LaserOccupedPos", &GameAlgorithm::LaserOccupedPos)
      .Dump("ElementOccupedPos", [](const GameAlgorithm& algo) { return Names(algo.ElementOccupedPos); })
      .Dump("BonusPos", [](const GameAlgorithm& algo) { return Names(algo.BonusPos); })
      .Dump("offset", &GameAlgorithm::offset)
      .Dump("AlreadyLaserPerShotCount", &GameAlgorithm::AlreadyLaserPerShotCount)
      .Dump("Wait", &GameAlgorithm::Wait)
      .Dump("waveRoutineRunning", &GameAlgorithm::waveRoutineRunning)
      .Dump("SimulationCOuntText",
            [](const GameAlgorithm& algo) { return algo.SimulationCOuntText ? algo.SimulationCOuntText->text : ""; })
      .BoardObjects(1, &GameAlgorithm::LaserParent);
}

}  // namespace zaz
