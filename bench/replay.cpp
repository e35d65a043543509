// A ten-minute game played again from its record, as the board verifies an
// upload: a fresh scene, the record's start, every input at its step, the
// score compared. The game is the expert bot's (skill 4), kept alive ten
// minutes by second chances bought from a large purse.
//
//   bench_replay --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Time is per verification (target: under 100 ms on one core, 6,000 times
// real time). Counters:
//   bytes        the record's size (target: under 4 KB)
//   inputs       inputs in the record
//   steps        the game's length in 1/60 s steps
//   realtime_x   simulated time over verification time

#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/ReplayRun.h"
#include "bot/BotGame.h"
#include "bot/Planner.h"

namespace {

using namespace zaz;

const bot::GameResult& TenMinuteGame() {
  static const bot::GameResult game = [] {
    bot::BotConfig config;
    config.level = 4;
    config.planner.skill = bot::Skill::Level(4);
    config.minutes = 10;
    config.secondChance = true;
    config.startingPurse = 100000;
    return bot::PlayOneGame(7, config);
  }();
  return game;
}

void BM_VerifyTenMinuteGame(benchmark::State& state) {
  const bot::GameResult& game = TenMinuteGame();
  std::string error;
  const auto record = replay::Decode(game.replay, error);
  if (!record) {
    state.SkipWithError(("no record: " + error).c_str());
    return;
  }
  for (auto _ : state) {
    const ReplayOutcome o = VerifyReplay(game.replay);
    if (!o.ok || o.score != game.score) {
      state.SkipWithError(("the record does not hold: " + o.refusal).c_str());
      return;
    }
    benchmark::DoNotOptimize(o.score);
  }
  state.counters["bytes"] = static_cast<double>(game.replay.size());
  state.counters["inputs"] = static_cast<double>(record->inputs.size());
  state.counters["steps"] = static_cast<double>(record->steps);
  state.counters["realtime_x"] = benchmark::Counter(
      static_cast<double>(record->steps) / 60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyTenMinuteGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
