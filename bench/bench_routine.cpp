// Resuming a timed sequence next to an honest virtual call: the coroutine itself (MoveNext)
// and a scene's scheduler resuming 1,000 sequences a frame, against a hand-written enumerator
// whose class the compiler cannot see (bench/support/OpaqueStep.cpp, step never inlined).
// Goals: the coroutine within 2x and the scheduler's resume within 3x of that call, and
// resuming allocates nothing.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FreshProcess.h"
#include "bench/support/Goals.h"
#include "bench/support/OpaqueStep.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace {

constexpr int kRoutines = 1000;

engine::Routine EveryFrame(int& counter) {
    for (;;) {
        ++counter;
        co_yield engine::Wait::NextFrame();
    }
}

// The timed loop with its allocations counted, and the items per iteration.
template <class F>
void Run(benchmark::State& state, int64_t itemsPerIteration, F&& iteration) {
    state.counters["allocs/iter"] = bench::TimedLoopAllocations(state, iteration);
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
}

void BM_RoutineMoveNext(benchmark::State& state) {
    int counter = 0;
    engine::Routine r = EveryFrame(counter);
    Run(state, 1, [&] { benchmark::DoNotOptimize(r.MoveNext()); });
}
BENCHMARK(BM_RoutineMoveNext);

void BM_VirtualCall(benchmark::State& state) {
    int counter = 0;
    std::unique_ptr<bench::OpaqueStep> step = bench::MakeCountingStep(counter);
    bench::OpaqueStep* s = step.get();
    Run(state, 1, [&] { benchmark::DoNotOptimize(s->MoveNext()); });
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_VirtualCall);

// 1,000 sequences owned by components of a running scene, each waiting a frame at a time.
void BM_SchedulerResume(benchmark::State& state) {
    bench::FreshProcess();
    engine::Engine eng;
    auto s = std::make_unique<engine::Scene>("Bench");
    std::vector<engine::Component*> owners;
    for (int i = 0; i < kRoutines; ++i)
        owners.push_back(s->CreateObject("Owner")->AddComponent<engine::Component>());
    eng.SetScene(std::move(s));
    engine::Scene& scene = *eng.ActiveScene();
    int counter = 0;
    for (engine::Component* c : owners) c->StartCoroutine(EveryFrame(counter));
    uint64_t frame = 1;
    scene.Routines().ResumeDue(0, frame++);  // first resume outside the count
    Run(state, kRoutines, [&] { scene.Routines().ResumeDue(0, frame++); });
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SchedulerResume);

}  // namespace

FM_BENCH_GOALS {
    bench::RatioAtMost("BM_RoutineMoveNext", "BM_VirtualCall", 2, bench::Per::Item);
    bench::RatioAtMost("BM_SchedulerResume", "BM_VirtualCall", 3, bench::Per::Item);
    for (const char* b : {"BM_RoutineMoveNext", "BM_VirtualCall", "BM_SchedulerResume"})
        bench::CounterAtMost(b, "allocs/iter", 0);
}

FM_BENCH_MAIN();
