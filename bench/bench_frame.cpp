// The frame step of 10,000 behaviours through the engine (the Update phase alone, and a whole
// Engine::Frame) next to a hand-written loop of virtual calls over the same components, so the
// engine's own overhead per behaviour can be read off in one run; and behaviours that read the
// clock each update (through the context in use, as every script does) next to the same reads
// from plain statics. Goals: the Update phase within 2x and a whole frame within 3x of the
// hand-written loop per behaviour, the clock read within 1.25x of the plain one, and no
// allocation in any of them.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FreshProcess.h"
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
    [[gnu::noinline]] void Update() override { ++count; }
};

// A script's usual reads: the frame time and the time scale, from the context in use.
class ClockedTick : public engine::Component {
  public:
    float moved = 0;
    [[gnu::noinline]] void Update() override {
        moved += engine::Time::DeltaTime() * engine::Time::TimeScale();
    }
};

// The same reads from plain statics, as the clock was kept before the context.
float plainDelta = 1.0f / 30;
float plainScale = 1;
class PlainClockTick : public engine::Component {
  public:
    float moved = 0;
    [[gnu::noinline]] void Update() override { moved += plainDelta * plainScale; }
};

template <class Behaviour = Tick>
struct World {
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    std::vector<engine::Component*> ticks;

    World() {
        bench::FreshProcess();
        auto s = std::make_unique<engine::Scene>("Bench");
        for (int i = 0; i < kBehaviours; ++i)
            ticks.push_back(
                s->CreateObject("Object" + std::to_string(i))->AddComponent<Behaviour>());
        engine.SetScene(std::move(s));
        scene = engine.ActiveScene();
    }
};

// Behaviours per frame, and the allocations of the timed frames (after one untimed frame).
template <class F>
void Run(benchmark::State& state, F&& frame) {
    frame();
    state.counters["allocs/frame"] = bench::TimedLoopAllocations(state, frame);
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}

void BM_UpdatePhase(benchmark::State& state) {
    World<> w;
    Run(state, [&] { w.scene->UpdatePhase(); });
}
BENCHMARK(BM_UpdatePhase);

void BM_EngineFrame(benchmark::State& state) {
    World<> w;
    w.engine.Frame(1.0f / 30);  // settle the first frame's one-off work
    Run(state, [&] { w.engine.Frame(1.0f / 30); });
}
BENCHMARK(BM_EngineFrame);

void BM_HandWrittenVirtualLoop(benchmark::State& state) {
    World<> w;
    Run(state, [&] {
        for (engine::Component* c : w.ticks) c->Update();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_HandWrittenVirtualLoop);

void BM_UpdateReadingTheClock(benchmark::State& state) {
    World<ClockedTick> w;
    Run(state, [&] { w.scene->UpdatePhase(); });
}
BENCHMARK(BM_UpdateReadingTheClock);

void BM_UpdateReadingPlainStatics(benchmark::State& state) {
    World<PlainClockTick> w;
    Run(state, [&] { w.scene->UpdatePhase(); });
}
BENCHMARK(BM_UpdateReadingPlainStatics);

}  // namespace

FM_BENCH_GOALS {
    bench::RatioAtMost("BM_UpdatePhase", "BM_HandWrittenVirtualLoop", 2, bench::Per::Item);
    bench::RatioAtMost("BM_EngineFrame", "BM_HandWrittenVirtualLoop", 3, bench::Per::Item);
    bench::RatioAtMost("BM_UpdateReadingTheClock", "BM_UpdateReadingPlainStatics", 1.25,
                       bench::Per::Item);
    for (const char* b : {"BM_UpdatePhase", "BM_EngineFrame", "BM_HandWrittenVirtualLoop",
                          "BM_UpdateReadingTheClock", "BM_UpdateReadingPlainStatics"})
        bench::CounterAtMost(b, "allocs/frame", 0);
}

FM_BENCH_MAIN();
