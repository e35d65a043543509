// Cost of one engine frame (Scene::Step at 1/60 s) of a running game on the
// 9 x 9 board, headless: no drawing, no mixing, just the game logic.
//
//   bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Each run plays a seeded game with the test bot until the third growth has
// brought the 9 x 9 board in (a game some thirty simulations in), then times
// kFrames frames of it: the wave loop keeps firing, the simulation changes
// keep coming, and the avatar hops to a neighbour every kMoveEvery frames
// through the same key events the window sends. It cannot die (canDie is
// off), so every run times the same game. The Late case first jumps to the
// top of the difficulty tables: six lasers a shot, 1.1 s apart.
//
// The same game is played once before, untimed: a running game allocates
// only when it holds more objects than this thread ever has (the memory of
// removed objects, components and routines is kept for the next ones), and
// the first game is where that happens. The timed game must then allocate
// nothing at all: a heap allocation in its frames fails the benchmark.
//
// Time is per frame (targets: under 3 us, under 5 us late). Counters, as
// means over the timed frames:
//   objects     live scene objects (scene().objectCount())
//   tweens      running tweens (tween::ActiveCount)
//   lasers      laser slots taken by a standing laser
//   moves       avatar moves made during the timed frames (a total)
//   from_sim, to_sim  the simulation counts the timed frames began and
//               ended on (about one change each 9 s of play)
//   allocs_per_frame  heap allocations in the timed frames, per frame (0)

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "Bot.h"
#include "app/Headless.h"
#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "engine/Physics.h"
#include "game/GameManager.h"
#include "player/Player.h"
#include "tween/Tween.h"

namespace {

using namespace zaz;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60 * 60 * 5;  // five minutes of play per run
constexpr int kMoveEvery = 12;        // five hops a second: a busy player
constexpr int kSampleEvery = 16;

struct RunningGame {
  explicit RunningGame(uint64_t seed) : game(Options(seed)) {}
  static HeadlessOptions Options(uint64_t seed) {
    HeadlessOptions o;
    o.seed = seed;
    return o;
  }
  Scene& scene() { return game.scene(); }
  GameManager& gm() { return *game.refs().gameManager; }
  GameAlgorithm& algo() { return *game.refs().gameAlgo; }
  TileManager& tiles() { return *game.refs().tileManager; }
  Player& player() { return *game.refs().player; }
  ScriptedGame game;
};

// Plays until the 9 x 9 board is in and the waves run on it; false when the
// game never got there.
bool PlayToNineByNine(RunningGame& g) {
  testing::Bot bot(g.gm(), g.algo(), g.tiles(), g.player());
  g.gm().PlayGame();
  for (int frame = 0; frame < 60 * 60 * 60; ++frame) {
    g.player().canDie = false;  // the start sets it back on once
    bot.Think();
    g.scene().Step(kFrame);
    if (g.tiles().actualLevelSize == 9 && !g.tiles().ChangingGrid && g.algo().waveRoutineRunning) return true;
    if (!g.gm().isGamePlaying) return false;
  }
  return false;
}

// Hops to a free neighbour (no wall, no hole, on the board), trying the four
// directions in turn so the avatar wanders; a neighbour no laser or bomb
// marks comes first.
class Walker {
 public:
  explicit Walker(RunningGame& g) : g_(g) {}
  bool Step() {
    const float t = g_.tiles().tileSize;
    const Vector3 p = g_.player().wantedPos;
    struct Option {
      Key key;
      float dx, dy;
    };
    const Option options[4] = {{Key::Up, 0, t}, {Key::Right, t, 0}, {Key::Down, 0, -t}, {Key::Left, -t, 0}};
    ++turn_;
    for (bool needSafe : {true, false})
      for (int i = 0; i < 4; ++i) {
        const Option& o = options[(turn_ + i) % 4];
        if (!Walkable(p.x + o.dx, p.y + o.dy, needSafe)) continue;
        InputEvent e;
        e.type = InputEvent::Type::Key;
        e.key = o.key;
        g_.scene().PushInput(e);
        return true;
      }
    return false;
  }

 private:
  bool Walkable(float x, float y, bool needSafe) const {
    TileManager& tiles = g_.tiles();
    if (!tiles.DoesTileExist(x, y)) return false;
    int cx, cy;
    tiles.CellOf(x, y, cx, cy);
    const auto& table = g_.algo().BoardTable;
    const int n = static_cast<int>(table.size());
    if (cx < 0 || cy < 0 || cx >= n || cy >= n) return false;
    if (needSafe && table[static_cast<size_t>(cx)][static_cast<size_t>(cy)] > 0) return false;
    SceneObject* tile = tiles.GetTile(cx, cy);
    return tile && !tile->GetComponent<Collider2D>();
  }
  RunningGame& g_;
  int turn_ = 0;
};

// The game on the 9 x 9 board, at the late difficulty when asked.
bool Prepare(RunningGame& g, bool late) {
  if (!PlayToNineByNine(g)) return false;
  GameAlgorithm& algo = g.algo();
  if (late) {
    algo.simulationCount = 60;
    algo.LaserCountPerShot = algo.GetAdditionalLaserCount();
    algo.ChangeTimeBetween();
    algo.SetDifficultyOnTen();
  }
  g.player().canDie = false;
  return true;
}

// One frame of the timed stretch; true when the avatar was sent a move.
bool PlayFrame(RunningGame& g, Walker& walker, long frame, bool counted) {
  const bool moved = frame % kMoveEvery == 0 && walker.Step();
  gCounting.store(counted, std::memory_order_relaxed);
  g.scene().Step(kFrame);
  gCounting.store(false, std::memory_order_relaxed);
  return moved;
}

void BM_Frame(benchmark::State& state, bool late) {
  {
    RunningGame warm(1);
    if (!Prepare(warm, late)) {
      state.SkipWithError("the game never reached the 9 x 9 board");
      return;
    }
    Walker walker(warm);
    for (long frame = 1; frame <= kFrames; ++frame) PlayFrame(warm, walker, frame, false);
  }
  RunningGame g(1);
  if (!Prepare(g, late)) {
    state.SkipWithError("the game never reached the 9 x 9 board");
    return;
  }
  GameAlgorithm& algo = g.algo();
  const int startSimulation = algo.simulationCount;
  Walker walker(g);
  Scene& scene = g.scene();
  long frame = 0, moves = 0, samples = 0;
  gAllocations = 0;
  double objects = 0, tweens = 0, lasers = 0;
  for (auto _ : state) {
    if (PlayFrame(g, walker, ++frame, true)) ++moves;
    if (frame % kSampleEvery == 0) {
      ++samples;
      objects += static_cast<double>(scene.objectCount());
      tweens += static_cast<double>(tween::ActiveCount(scene));
      lasers += static_cast<double>(std::count(algo.LaserOccupedPos.begin(), algo.LaserOccupedPos.end(), true));
    }
  }
  if (g.player().dead || !g.gm().isGamePlaying || g.tiles().actualLevelSize != 9) {
    state.SkipWithError("the game did not keep running on the 9 x 9 board");
    return;
  }
  const double n = samples > 0 ? static_cast<double>(samples) : 1;
  state.counters["objects"] = objects / n;
  state.counters["tweens"] = tweens / n;
  state.counters["lasers"] = lasers / n;
  state.counters["moves"] = static_cast<double>(moves);
  state.counters["from_sim"] = startSimulation;
  state.counters["to_sim"] = algo.simulationCount;
  const long allocations = gAllocations.load();
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frame);
  if (allocations > 0) {
    const std::string why = std::to_string(allocations) + " heap allocations in the timed frames (goal: none)";
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK_CAPTURE(BM_Frame, NineByNine, false)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, NineByNineLate, true)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
