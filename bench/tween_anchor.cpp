// Our tweens beside tweeny (Debian's libtweeny-dev, header-only, used here
// and nowhere else) on one workload: from 0 to 1 in 1000 ms, out-quadratic,
// stepped 16 ms a frame and rewound at the end. Ours is the same float tween
// looping with restarts. Each size runs twice: stepping alone (the value
// goes nowhere) and with the value written into a target array. A table of
// ours, tweeny's and the ratio follows the Google Benchmark output.
//
//   bench_tween_anchor --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace {

using namespace zaz;

constexpr int kStepMs = 16;

void PerTween(benchmark::State& state, int n) {
  state.counters["per_tween"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Tweeny(benchmark::State& state, bool intoTarget) {
  const int n = static_cast<int>(state.range(0));
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut));
  std::vector<float> target(static_cast<size_t>(n), 0.0f);
  for (auto _ : state) {
    for (size_t i = 0; i < tweens.size(); ++i) {
      tweeny::tween<float>& t = tweens[i];
      const float v = t.step(kStepMs);
      if (intoTarget) target[i] = v;
      if (t.progress() >= 1.0f) t.seek(0);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(target.data());
  PerTween(state, n);
}

void Ours(benchmark::State& state, bool intoTarget) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(1);
  const ObjectHandle owner = scene.CreateObject("owner").handle();
  std::vector<float> target(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    float* v = &target[static_cast<size_t>(i)];
    std::function<void(float)> set = [](float) {};
    if (intoTarget) set = [v](float x) { *v = x; };
    tween::To(
        scene, v, owner, [v] { return *v; }, set, 1.0f, 1.0f)
        .SetEase(tween::Ease::OutQuad)
        .SetLoops(-1, tween::LoopType::Restart);
  }
  tween::TweenManager& manager = scene.GetSystem<tween::TweenManager>();
  manager.Update(kStepMs / 1000.0f);  // every tween has started
  for (auto _ : state) {
    manager.Update(kStepMs / 1000.0f);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(target.data());
  PerTween(state, n);
}

void TweenyStep(benchmark::State& state) { Tweeny(state, false); }
void TweenyIntoTarget(benchmark::State& state) { Tweeny(state, true); }
void OursStep(benchmark::State& state) { Ours(state, false); }
void OursIntoTarget(benchmark::State& state) { Ours(state, true); }

BENCHMARK(OursStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursIntoTarget)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyIntoTarget)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per frame (microseconds) by name and size.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      micros[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> micros;
};

void PrintTable(const TableReporter& reporter) {
  auto find = [&](const std::string& key) {
    auto it = reporter.micros.find(key);
    return it == reporter.micros.end() ? -1.0 : it->second;
  };
  std::printf("\nMicroseconds per frame (16 ms step), ours against tweeny:\n");
  std::printf("  %-14s %8s %12s %12s %8s\n", "", "tweens", "ours", "tweeny", "ratio");
  for (const char* mode : {"Step", "IntoTarget"}) {
    for (const char* size : {"1000", "10000", "100000"}) {
      double ours = find(std::string("Ours") + mode + "/" + size);
      double theirs = find(std::string("Tweeny") + mode + "/" + size);
      if (ours < 0 || theirs <= 0) continue;
      std::printf("  %-14s %8s %12.1f %12.1f %7.2fx\n", mode, size, ours, theirs, ours / theirs);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}
