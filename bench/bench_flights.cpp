// Bezier flights in progress: one frame of the flight runner with N flights in the air, each
// launched again toward a moving destination as soon as it lands, so the number in the air
// stays N. Goals: the cost per flight at 10,000 within 2x of that at 100 (linear), and no
// allocation in a steady frame, landings included (their end hook runs every frame).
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
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Log.h"
#include "game/animation/PlayBezier.h"

namespace {

constexpr float kStep = 1.0f / 30;

struct Sky {
    engine::Engine engine;
    game::PlayBezier* pb = nullptr;
    engine::SceneObject* destination = nullptr;

    explicit Sky(int flights) {
        bench::FreshProcess();
        engine.SetScene(std::make_unique<engine::Scene>("Flights"));
        engine::Scene& s = *engine.ActiveScene();
        pb = s.CreateObject("Flights")->AddComponent<game::PlayBezier>();
        destination = s.CreateObject("Cart");
        destination->GetTransform().SetPosition(engine::Vec3(0, 0, 8));
        pb->myEvent.AddListener([this](const engine::HookArg&) {
            // Relaunch the landed piece from where it started: the number in the air holds.
            engine::Transform& t = *pb->CurItem()->orginalTransform;
            t.SetPosition(engine::Vec3(0));
            pb->AddAnim(t.GetObject(), *destination, 3);
        });
        for (int i = 0; i < flights; ++i) {
            engine::SceneObject* piece = s.CreateObject("Gem" + std::to_string(i));
            pb->AddAnim(*piece, *destination, 3);
            // Spread the start times so pieces land in every frame, not all at once.
            for (int k = 0; k < i % 30; ++k) pb->UpdateAnim();
        }
    }
};

void BM_FlightsFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Sky sky(n);
    for (int i = 0; i < 60; ++i) sky.engine.Frame(kStep);  // lists reach their steady size
    engine::Transform& dest = sky.destination->GetTransform();
    float x = 0;
    auto frame = [&] {
        x = x > 5 ? -5 : x + 0.1f;  // a moving destination, as a cart is
        dest.SetPosition(engine::Vec3(x, 0, 8));
        sky.pb->UpdateAnim();
    };
    state.counters["allocs/frame"] = bench::TimedLoopAllocations(state, frame);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["flights"] = static_cast<double>(sky.pb->Flights().size());
}
BENCHMARK(BM_FlightsFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

FM_BENCH_GOALS {
    for (const char* b : {"BM_FlightsFrame/10", "BM_FlightsFrame/100", "BM_FlightsFrame/1000",
                          "BM_FlightsFrame/10000"})
        bench::CounterAtMost(b, "allocs/frame", 0);
    bench::RatioAtMost("BM_FlightsFrame/10000", "BM_FlightsFrame/100", 2, bench::Per::Item);
}

FM_BENCH_MAIN();
