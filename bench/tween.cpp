// Cost of advancing running tweens, and the heap allocations of making and
// running them. The time per tween-update shows as `per_tween` (seconds, so
// "20n" is 20 ns); allocations are counted by the operator new below.
//
//   bench_tween --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Scene.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// GCC 12 sees malloc inside new and free inside delete and warns of a
// mismatch that is not there: both sides are ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

using namespace zaz;
using namespace zaz::tween;

constexpr float kFrame = 1.0f / 60.0f;

std::vector<Transform*> MakeObjects(Scene& scene, int n) {
  std::vector<Transform*> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(&scene.CreateObject("o").transform());
  return out;
}

// Endless yoyo loops of varied lengths, so every tween keeps running and the
// loop bookkeeping is exercised.
Tween MoveX(Transform& t, int i) {
  return DOLocalMoveX(t, 1, 0.5f + 0.1f * static_cast<float>(i % 7)).SetLoops(-1, LoopType::Yoyo);
}

void ReportUpdate(benchmark::State& state, int n, long allocated) {
  state.counters["per_tween"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
}

// One float property tween per object: the game's usual case.
void BM_UpdateLocalMoveX(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(1);
  const auto objects = MakeObjects(scene, n);
  for (int i = 0; i < n; ++i) MoveX(*objects[static_cast<size_t>(i)], i);
  TweenManager& manager = scene.GetSystem<TweenManager>();
  manager.Update(kFrame);  // every tween has started
  const long before = allocations.load();
  for (auto _ : state) manager.Update(kFrame);
  ReportUpdate(state, n, allocations.load() - before);
}
BENCHMARK(BM_UpdateLocalMoveX)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Generic getter/setter tweens of plain floats under one owner.
void BM_UpdateFloatTo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(1);
  const ObjectHandle owner = scene.CreateObject("owner").handle();
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    To(
        scene, v, owner, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.1f * static_cast<float>(i % 7))
        .SetLoops(-1, LoopType::Yoyo);
  }
  TweenManager& manager = scene.GetSystem<TweenManager>();
  manager.Update(kFrame);
  const long before = allocations.load();
  for (auto _ : state) manager.Update(kFrame);
  ReportUpdate(state, n, allocations.load() - before);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_UpdateFloatTo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Shakes walk their random path: a little more work per update.
void BM_UpdateShakePosition(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(1);
  const auto objects = MakeObjects(scene, n);
  for (Transform* t : objects) DOShakePosition(*t, 1, 0.2f, 90, 180, false, false).SetLoops(-1);
  TweenManager& manager = scene.GetSystem<TweenManager>();
  manager.Update(kFrame);
  const long before = allocations.load();
  for (auto _ : state) manager.Update(kFrame);
  ReportUpdate(state, n, allocations.load() - before);
}
BENCHMARK(BM_UpdateShakePosition)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Sequences of two tweens each, looping back and forth.
void BM_UpdateSequence(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(1);
  const auto objects = MakeObjects(scene, n);
  for (Transform* t : objects) {
    Sequence s = NewSequence(scene, t, t->gameObject().handle());
    s.Append(DOLocalMoveX(*t, 1, 0.5f)).Append(DOScaleY(*t, 1.05f, 0.5f));
    s.SetLoops(-1, LoopType::Yoyo);
  }
  TweenManager& manager = scene.GetSystem<TweenManager>();
  manager.Update(kFrame);
  const long before = allocations.load();
  for (auto _ : state) manager.Update(kFrame);
  ReportUpdate(state, n, allocations.load() - before);
}
BENCHMARK(BM_UpdateSequence)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Making n tweens and killing them again. The first round grows the pool;
// later rounds reuse its slots, which is what a running game does.
void BM_CreateAndKill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(1);
  const auto objects = MakeObjects(scene, n);
  TweenManager& manager = scene.GetSystem<TweenManager>();
  std::vector<Tween> handles;
  handles.reserve(static_cast<size_t>(n));
  auto round = [&] {
    handles.clear();
    for (int i = 0; i < n; ++i) handles.push_back(MoveX(*objects[static_cast<size_t>(i)], i));
    for (Tween& h : handles) h.Kill();
    manager.Update(kFrame);
  };
  const long coldBefore = allocations.load();
  round();
  const long cold = allocations.load() - coldBefore;
  const long before = allocations.load();
  for (auto _ : state) round();
  const long warm = allocations.load() - before;
  state.counters["allocs_per_tween_cold_pool"] = static_cast<double>(cold) / n;
  state.counters["allocs_per_tween_warm_pool"] =
      static_cast<double>(warm) / (static_cast<double>(n) * static_cast<double>(state.iterations()));
  state.counters["per_tween"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateAndKill)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Generic tweens whose lambdas are too big for std::function's inline
// storage: each getter and setter costs one allocation at creation, never
// per frame.
void BM_CreateGenericBigCapture(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(1);
  const ObjectHandle owner = scene.CreateObject("owner").handle();
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  TweenManager& manager = scene.GetSystem<TweenManager>();
  std::vector<Tween> handles;
  handles.reserve(static_cast<size_t>(n));
  auto round = [&] {
    handles.clear();
    for (int i = 0; i < n; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      const double scale = 2, offset = 1;
      handles.push_back(To(
          scene, v, owner, [v, scale, offset] { return static_cast<float>((*v - offset) / scale); },
          [v, scale, offset](float x) { *v = static_cast<float>(x * scale + offset); }, 1.0f, 1));
    }
    for (Tween& h : handles) h.Kill();
    manager.Update(kFrame);
  };
  round();
  const long before = allocations.load();
  for (auto _ : state) round();
  state.counters["allocs_per_tween_warm_pool"] = static_cast<double>(allocations.load() - before) /
                                                 (static_cast<double>(n) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CreateGenericBigCapture)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
