#pragma once
// The laser director: laser slots and the board table of unsafe cells, the
// wave loop and its difficulty rules, the simulation change, and the turning
// of tiles into hazards and back with the laying of pickups.

#include <span>
#include <vector>

#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "hazards/HazardKind.h"

namespace zaz {

namespace script {
class Registry;
}

class GameManager;
class TileManager;
class Player;
class ZazVoiceController;
class UIManager;

/// Runs the wave loop. The loop lives on this one component whoever asks for
/// it, so a new start always ends the loop before it.
class WaveRunner : public Component {};

class GameAlgorithm : public Component {
 public:
  /// Its names for the headless scripts (GameAlgorithmScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static thread_local GameAlgorithm* instance;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  GameManager* gameManager = nullptr;
  TileManager* tileManager = nullptr;
  Player* player = nullptr;
  ZazVoiceController* ZAZ = nullptr;
  UIManager* UI = nullptr;

  // Board table and laser slots -------------------------------------------
  std::vector<Vector2> PotentialPos;
  std::vector<int> PotenTialRotation;
  std::vector<bool> LaserOccupedPos;
  /// BoardTable[x][y]: how many things make the cell unsafe; > 0 is unsafe.
  std::vector<std::vector<int>> BoardTable;
  float offset = 0;
  std::vector<ObjectHandle> ElementOccupedPos;  ///< tiles carrying a hazard or pickup
  std::vector<ObjectHandle> BonusPos;           ///< coin and shield objects on the board

  void ComputePos();
  /// Zeroes the table, then counts the hazards still standing back in.
  void ClearLaserMarks();
  int tableGeneration = 0;  ///< bumped by every ComputePos
  Vector2 GetLaserPos(int index) const;
  int GetLaserRot(int index) const;
  void SetLaserPos(int index, bool state);
  int GetPlayerIndexPos();
  /// The avatar's cell by the board's rule, for every laser aimed at it
  /// (the waves', and the tutorial's slot 2 x column + 1).
  void PlayerCell(int& x, int& y) const;
  bool CanPlayerMove() const;
  Vector2 GetUnoccupiedPos();
  void PrintBoard();
  static constexpr float kNoFreeCell = 80;  ///< x of GetUnoccupiedPos's "board full" answer
  static bool IsNoFreeCell(Vector2 cell) { return cell.x == kNoFreeCell; }

  // Wave loop ---------------------------------------------------------------
  float TimeBetween = 2;
  float DifficultyOnTen = 10;
  int simulationCount = 0;
  int ActualStageCount = 0;
  std::vector<int> NextGrid;  ///< scene
  int LaserCountPerShot = 0;
  std::vector<int> AlreadyLaserPerShotCount;
  bool Wait = false;
  bool DolaserSequence = false;
  Prefab LaserPrefab;                            ///< scene
  Transform* LaserParent = nullptr;              ///< scene
  AudioSource* SimulationChangeSound = nullptr;  ///< scene
  Text* SimulationCOuntText = nullptr;           ///< scene

  void IniTializeGame();
  Routine GameCoroutine(float TimeBefore, bool canSetNext);
  /// Draws shots until one leaves the avatar a safe move (or the board alone
  /// traps it and a single laser is drawn), at most `maxAttempts` draws. The
  /// accepted shot's slots are marked in the table and left in `picked`;
  /// rejected draws are unmarked, and `picked` is empty when none was
  /// accepted. Returns the number of draws.
  int PickAcceptedShot(std::vector<int>& picked, int maxAttempts = kQuickAttempts);
  static constexpr int kQuickAttempts = 20;  ///< draws before a shot is thinned
  /// Starts GameCoroutine on the wave runner, whoever asks (the board, the
  /// director, the commentator's action, a second chance). A loop still
  /// waiting is ended first: two loops side by side would double every wave.
  void StartWaveRoutine(float TimeBefore, bool canSetNext);
  /// Ends the wave loop, wherever it stands (the game over).
  void StopWaveRoutine();
  void NextStage();
  void SpawnLaser(Vector2 pos, int rotation, int index, bool nextGrid, bool _isMain);
  bool ChangeTimeBetween();
  int GetAdditionalLaserCount();
  bool TemporaryAdditionalLaserInstance();
  void SetDifficultyOnTen();
  int GetLaserCount();
  void ChangeSimulation();
  bool waveRoutineRunning = false;  ///< a GameCoroutine is alive (waiting or shooting)
  int waveRoutinesAlive = 0;        ///< never above one
  std::vector<int> shotSlots_;      ///< room for a shot's slots, lent to the wave routine

  // Tile hazards and pickups ---------------------------------------------------
  SpritePtr BasicTileSprite, BasicOutlineSprite, WallTileSprite, BreakableTileSprite;  ///< scene
  Prefab moneyPrefab, shieldPrefab, BombPrefab;                                        ///< scene
  /// Bombs join the simulation change from this count on, each hazard having
  /// this chance of being a bomb instead.
  int BombFromSimulation = 12;
  float BombChancePerHazard = 0.15f;

  void TurnToBasicTile(SceneObject& tile);
  /// Turns back a tile that has a hazard's collider under a plain face (a
  /// step or a beam met it before its look came): a wall or hole still being
  /// laid is cancelled, its entry and its count going with it.
  void CancelUnshownHazard(SceneObject& tile);
  void CreateBlockedTile(SceneObject& tile, bool Breakable);
  void DestroyBlockedTile(SceneObject& tile);
  void CreateBadTile(SceneObject& tile);
  void DestroyBadTile(SceneObject& tile);
  void SpawnMoney(Vector2 pos);
  void SpawnShield(Vector2 pos);
  void SpawnBomb(Vector2 pos);
  void SetBombState(Vector2 pos, bool state);
  /// Adds `delta` where the kind marks the table around the cell (indices).
  void MarkOnTable(const HazardKind& kind, Vector2 cell, int delta);

  /// One entry per +1 a standing wall or hole holds in the table: removal
  /// takes back only what was added, and a rebuilt table counts them again.
  std::vector<ObjectHandle> CountedHazards;

  // Helpers shared by the director's parts.
  int BoardSize() const;
  float TileSizeValue() const;
  void AddToCell(Vector3 worldPos, int delta);
  bool InElements(const SceneObject& tile) const;
  void RemoveFromElements(const SceneObject& tile);
  Vector2 CellToWorld(Vector2 cell) const {
    return {cell.x * TileSizeValue() + offset, cell.y * TileSizeValue() + offset};
  }
  /// Attempts counted in the last accepted shot (the benchmark reads it).
  int lastShotAttempts = 0;
  /// Called with the picked slots just before a shot fires (bots, tests).
  std::function<void(const std::vector<int>&)> onShotPicked;
  /// Called by each simulation change with the hazards its count asked for
  /// and the walls, holes and bombs it laid (tests).
  std::function<void(int drawn, int laid)> onHazardsLaid;

 private:
  InstanceClaim<GameAlgorithm> instanceClaim_;
  void RecountStandingHazards();
  void CountHazard(SceneObject& tile);
  void UncountHazard(SceneObject& tile);
  void PickShot(std::vector<int>& picked);
  bool TrappedByBoard(const std::vector<int>& picked);
  bool HazardLeavesAMove(Vector2 cell, const HazardKind& kind, std::span<const ObjectHandle> going);
  void SpeakGrowthLine();
  Routine WavesAfterGrowth();
  // Tile flips: a half turn to edge-on, the change, the other half.
  void StartFlip(Routine flip);
  Routine FlipToWall(SceneObject& tile, bool Breakable);
  Routine FlipToBasic(SceneObject& tile);
  Routine FlipToHole(SceneObject& tile);
  Routine FlipBack(SceneObject& tile);
  /// Gives the tile the face of a wall or hole, the kind it shows with it.
  void ShowKind(SceneObject& tile, HazardId id);
  WaveRunner* waveRunner_ = nullptr;
};

}  // namespace zaz
