// Level1 with the player walking and a train of 10 to 10,000 carts behind it, every cart on the
// terrain (placed on the ground round the player, so each replays poses on the ground only):
// one whole frame (physics, the player's move, every cart's trace step and ground probe), and
// the same walk without carts, the level's fixed cost. Goals: every cart on the terrain at the
// end; the cost per cart at 10,000 within 2x of the cost per cart at 1,000, each with the fixed
// cost taken out (linear in the carts: a small train's share of the fixed cost would hide a
// cost per cart that grows); no allocation in the timed frames; the trace step alone constant
// per link whatever the ring's length.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchData.h"
#include "bench/support/Goals.h"
#include "bench/support/LevelSetup.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"

namespace {

constexpr float kStep = 1.0f / 30;

void BM_WalkingWithCarts(benchmark::State& state) {
    const int carts = static_cast<int>(state.range(0));
    bench::BenchData data("frostmine-bench-carts");
    engine::Engine eng(app::GameSession::GameScenes());
    std::string error;
    if (!eng.LoadSceneNow("Level1", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) eng.Frame(kStep);  // the arrival is over
    game::PlayerCTRL* player = eng.ActiveScene()->FindObjectOfType<game::PlayerCTRL>();
    std::string why;
    if (!player || !bench::AddCartsOnGround(*player, carts, 1, why))
        return state.SkipWithError(player ? why.c_str() : "Level1 has no player");
    // Walk back and forth along the camera's heading, 2 s each way, so the player stays on the
    // level's ground however long the benchmark runs; every frame is a moving frame.
    int frame = 0;
    auto walk = [&] {
        engine::Input::SetAxis("Vertical", (frame++ / 60) % 2 == 0 ? 1.0f : -1.0f);
        eng.Frame(kStep);
    };
    for (int i = 0; i < 240; ++i) walk();  // one-off work and reserved lists settle
    state.counters["allocs/frame"] = bench::TimedLoopAllocations(state, walk);
    state.SetItemsProcessed(state.iterations() * carts);
    state.counters["carts"] = player->CartCount();
    state.counters["onTerrain"] = bench::ShareOnTerrain(*player);
}
BENCHMARK(BM_WalkingWithCarts)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// The trace step alone down a chain of N followers, to show it is a constant-time ring
// rotation per link whatever the ring's length (behindSteps 30 and 300).
void BM_TraceChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int behind = static_cast<int>(state.range(1));
    engine::Engine eng;
    eng.SetScene(std::make_unique<engine::Scene>("Chain"));
    engine::Scene& s = *eng.ActiveScene();
    engine::SceneObject* leader = s.CreateObject("Leader");
    game::FollowTrace* head = nullptr;
    game::FollowTrace* last = nullptr;
    for (int i = 0; i < n; ++i) {
        auto* ft = s.CreateObject("Link")->AddComponent<game::FollowTrace>();
        ft->behindSteps = behind;
        ft->Init();
        if (last)
            last->follower = ft;
        else
            head = ft;
        last = ft;
    }
    float z = 0;
    auto step = [&] {
        leader->GetTransform().SetPosition(engine::Vec3(0, 0, z += 0.2f));
        head->UpdateTrace(leader->GetTransform());
    };
    state.counters["allocs/step"] = bench::TimedLoopAllocations(state, step);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TraceChain)->Args({1000, 30})->Args({1000, 300})->Args({10000, 30});

}  // namespace

FM_BENCH_GOALS {
    for (const char* b : {"BM_WalkingWithCarts/10", "BM_WalkingWithCarts/100",
                          "BM_WalkingWithCarts/1000", "BM_WalkingWithCarts/10000"}) {
        bench::CounterAtLeast(b, "onTerrain", 1);
        bench::CounterAtMost(b, "allocs/frame", 0);
    }
    bench::CounterAtMost("BM_WalkingWithCarts/0", "allocs/frame", 0);
    bench::MarginalRatioAtMost("BM_WalkingWithCarts/10000", 10000, "BM_WalkingWithCarts/1000", 1000,
                               "BM_WalkingWithCarts/0", 2, "cart");
    for (const char* b :
         {"BM_TraceChain/1000/30", "BM_TraceChain/1000/300", "BM_TraceChain/10000/30"})
        bench::CounterAtMost(b, "allocs/step", 0);
    bench::RatioAtMost("BM_TraceChain/1000/300", "BM_TraceChain/1000/30", 2, bench::Per::Item);
    bench::RatioAtMost("BM_TraceChain/10000/30", "BM_TraceChain/1000/30", 2, bench::Per::Item);
}

FM_BENCH_MAIN();
