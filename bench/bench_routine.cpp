// Resuming a timed sequence next to a plain virtual call: the coroutine itself (MoveNext) and a
// scene's scheduler resuming 1,000 sequences a frame. A counting operator new shows that
// resuming allocates nothing (allocs/iter should read 0).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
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

// The same sequence written by hand as an enumerator object with a virtual step: what a routine
// would cost if it were an ordinary polymorphic class instead of a coroutine.
class Step {
public:
    virtual ~Step() = default;
    virtual bool MoveNext() = 0;
    engine::Wait current;
};
class CountStep : public Step {
public:
    explicit CountStep(int& c) : counter(c) {}
    bool MoveNext() override {
        ++counter;
        current = engine::Wait::NextFrame();
        return true;
    }
    int& counter;
};

void ReportAllocations(benchmark::State& state, uint64_t before, double resumesPerIteration) {
    state.SetItemsProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * resumesPerIteration));
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_RoutineMoveNext(benchmark::State& state) {
    int counter = 0;
    engine::Routine r = EveryFrame(counter);
    const uint64_t before = bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(r.MoveNext());
    ReportAllocations(state, before, 1);
}
BENCHMARK(BM_RoutineMoveNext);

void BM_VirtualCall(benchmark::State& state) {
    int counter = 0;
    std::unique_ptr<Step> step = std::make_unique<CountStep>(counter);
    Step* volatile opaque = step.get();  // keep the compiler from seeing through the call
    const uint64_t before = bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(opaque->MoveNext());
    ReportAllocations(state, before, 1);
}
BENCHMARK(BM_VirtualCall);

// 1,000 sequences owned by components of a running scene, each waiting a frame at a time.
void BM_SchedulerResume(benchmark::State& state) {
    engine::Time::ResetForTests();
    engine::Engine eng;
    auto s = std::make_unique<engine::Scene>("Bench");
    std::vector<engine::Component*> owners;
    for (int i = 0; i < kRoutines; ++i) owners.push_back(s->CreateObject("Owner")->AddComponent<engine::Component>());
    eng.SetScene(std::move(s));
    engine::Scene& scene = *eng.ActiveScene();
    int counter = 0;
    for (engine::Component* c : owners) c->StartCoroutine(EveryFrame(counter));
    uint64_t frame = 1;
    scene.Routines().ResumeDue(0, frame++);  // first resume outside the count
    const uint64_t before = bench::Allocations();
    for (auto _ : state) scene.Routines().ResumeDue(0, frame++);
    ReportAllocations(state, before, kRoutines);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SchedulerResume);

}  // namespace

BENCHMARK_MAIN();
