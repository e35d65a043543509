// Cost of picking one accepted shot on the 9 x 9 board with six lasers a shot
// (LaserCountPerShot 5, the top of the difficulty table), headless.
//
//   bench_attempts --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// One iteration is GameAlgorithm::PickAcceptedShot, the wave loop's own
// draws: slots drawn and their lines marked in the board table, the avatar's
// move test, rejected draws unmarked, until a shot leaves a safe move. The
// accepted shot is unmarked again after it (in the timed loop), so every
// iteration sees the same quiet board: no laser standing, no hazard. No laser
// is spawned. The avatar stands at the centre, on an edge or in a corner,
// where fewer neighbours make more draws fail.
//
// Time is per accepted shot (target: under 5 us). Counters:
//   attempts     mean draws per accepted shot
//   per_attempt  time per draw
//   thinned      share of shots the game would have thinned: more than
//                GameAlgorithm::kQuickAttempts draws (the game then drops a
//                laser and draws again 0.2 s later; here drawing goes on)

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "app/Headless.h"
#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "game/GameManager.h"
#include "player/Player.h"

namespace {

using namespace zaz;

constexpr float kFrame = 1.0f / 60.0f;

HeadlessOptions Options(uint64_t seed) {
  HeadlessOptions o;
  o.seed = seed;
  return o;
}

bool StepUntil(Scene& scene, int maxFrames, const auto& done) {
  for (int frame = 0; frame < maxFrames && !done(); ++frame) scene.Step(kFrame);
  return done();
}

// A quiet 9 x 9 board: the waves stop the frame the first board lands, before
// any shot, and the board grows the way the game grows it, without walls.
bool QuietNineByNine(ScriptedGame& game) {
  Scene& scene = game.scene();
  GameAlgorithm& algo = *game.refs().gameAlgo;
  TileManager& tiles = *game.refs().tileManager;
  game.refs().gameManager->PlayGame();
  if (!StepUntil(scene, 600, [&] { return !tiles.ChangingGrid && algo.waveRoutineRunning; })) return false;
  algo.StopWaveRoutine();
  for (int size = 5; size <= 9; size += 2) {
    tiles.PlaceAllTiles(size, 0);
    if (!StepUntil(scene, 600, [&] { return !tiles.ChangingGrid; })) return false;
  }
  scene.Advance(0.5);  // the last tweens of the growth settle
  if (tiles.actualLevelSize != 9 || algo.BoardTable.size() != 9) return false;
  for (const auto& column : algo.BoardTable)
    for (int count : column)
      if (count != 0) return false;
  for (bool taken : algo.LaserOccupedPos)
    if (taken) return false;
  return true;
}

void PlaceAvatar(ScriptedGame& game, int x, int y) {
  GameAlgorithm& algo = *game.refs().gameAlgo;
  Player& player = *game.refs().player;
  const Vector2 w = algo.CellToWorld({static_cast<float>(x), static_cast<float>(y)});
  player.transform().SetParent(nullptr, true);
  player.transform().SetPosition({w.x, w.y, 0});
  player.wantedPos = {w.x, w.y, 0};
}

void BM_AcceptedShot(benchmark::State& state, int x, int y) {
  ScriptedGame game(Options(1));
  if (!QuietNineByNine(game)) {
    state.SkipWithError("no quiet 9 x 9 board");
    return;
  }
  PlaceAvatar(game, x, y);
  GameAlgorithm& algo = *game.refs().gameAlgo;
  algo.LaserCountPerShot = 5;
  std::vector<int> picked;
  picked.reserve(8);
  long attempts = 0, thinned = 0;
  for (auto _ : state) {
    const int drawn = algo.PickAcceptedShot(picked, INT_MAX);
    attempts += drawn;
    if (drawn > GameAlgorithm::kQuickAttempts) ++thinned;
    for (int slot : picked) algo.SetLaserPos(slot, false);
  }
  for (const auto& column : algo.BoardTable)
    for (int count : column)
      if (count != 0) {
        state.SkipWithError("the board table did not come back to zero");
        return;
      }
  const double shots = static_cast<double>(state.iterations());
  state.counters["attempts"] = static_cast<double>(attempts) / shots;
  state.counters["per_attempt"] =
      benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["thinned"] = static_cast<double>(thinned) / shots;
}
BENCHMARK_CAPTURE(BM_AcceptedShot, Centre, 4, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AcceptedShot, Edge, 4, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AcceptedShot, Corner, 0, 0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
