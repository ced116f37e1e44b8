// The frame step of 10,000 behaviours through the engine (the Update phase alone, and a whole
// Engine::Frame) next to a hand-written loop of virtual calls over the same components, so the
// engine's own overhead per behaviour can be read off in one run.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Goals.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

namespace {

constexpr int kBehaviours = 10000;

// The cheapest possible script: what is left is the cost of calling it.
class Tick : public engine::Component {
public:
    int count = 0;
    void Update() override { ++count; }
};

struct World {
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    std::vector<engine::Component*> ticks;

    World() {
        engine::Time::ResetForTests();
        engine::Log::SetStderr(false);
        auto s = std::make_unique<engine::Scene>("Bench");
        for (int i = 0; i < kBehaviours; ++i)
            ticks.push_back(s->CreateObject("Object" + std::to_string(i))->AddComponent<Tick>());
        engine.SetScene(std::move(s));
        scene = engine.ActiveScene();
    }
};

void Report(benchmark::State& state, uint64_t allocationsBefore) {
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore),
                                                        benchmark::Counter::kAvgIterations);
}

void BM_UpdatePhase(benchmark::State& state) {
    World w;
    const uint64_t before = bench::Allocations();
    for (auto _ : state) w.scene->UpdatePhase();
    Report(state, before);
}
BENCHMARK(BM_UpdatePhase);

void BM_EngineFrame(benchmark::State& state) {
    World w;
    w.engine.Frame(1.0f / 30);  // settle the first frame's one-off work
    const uint64_t before = bench::Allocations();
    for (auto _ : state) w.engine.Frame(1.0f / 30);
    Report(state, before);
}
BENCHMARK(BM_EngineFrame);

void BM_HandWrittenVirtualLoop(benchmark::State& state) {
    World w;
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        for (engine::Component* c : w.ticks) c->Update();
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_HandWrittenVirtualLoop);

}  // namespace

FM_BENCH_MAIN();
