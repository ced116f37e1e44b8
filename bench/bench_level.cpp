// Level1 as the game runs it:
//   - the time from asking for the scene to the end of its first frame (read, parse, build,
//     wake, level start), with the Recast builds it ran: the navigation mesh is built once per
//     process (NavMeshCache), so repeated loads build none;
//   - the navigation mesh of a level start, from the cache, next to a fresh Recast build;
//   - a standing frame (the player idle): at most 1/3,000 of the 1/30 s it simulates, and no
//     allocation;
//   - a busy frame: 100 carts on the terrain behind a walking player, every facility tapped
//     and paying from a wallet kept full (crystal mining, ship trading, igloo, tent camp and
//     both paid bridges taking their steps; the costs raised so that they never finish),
//     pieces and coin images in flight, trigger contacts beginning, lasting and ending. Its
//     game logic (the frame without Bullet's own step) at most 0.33 ms, with no allocation.
#include <chrono>
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchData.h"
#include "bench/support/Goals.h"
#include "bench/support/LevelSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bridges/BridgeBoard.h"
#include "game/bridges/BridgeBrick.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/player/PlayerCTRL.h"

namespace {

constexpr float kStep = 1.0f / 30;
constexpr int kBusyCarts = 100;
constexpr int kGemsPerCart = 150;  // what the payments take off the train for a minute of play
constexpr int kWalletGems = 10;  // the wallet's gems before every frame (a board bridge takes all)
constexpr int kHuge = 1000000000;

struct Level1 {
    bench::BenchData data{"frostmine-bench-level"};
    engine::Engine eng{app::GameSession::GameScenes()};
    std::string error;
    bool ok = false;
    Level1() { ok = eng.LoadSceneNow("Level1", error); }
    engine::Scene& Scene() { return *eng.ActiveScene(); }
};

void BM_LoadLevel1ToFirstFrame(benchmark::State& state) {
    bench::BenchData data("frostmine-bench-level");
    engine::Engine eng(app::GameSession::GameScenes());
    const uint64_t builds = engine::NavMeshCache::Builds();
    for (auto _ : state) {
        std::string error;
        if (!eng.LoadSceneNow("Level1", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        eng.Frame(kStep);
    }
    state.counters["recastBuilds"] = static_cast<double>(engine::NavMeshCache::Builds() - builds);
}
BENCHMARK(BM_LoadLevel1ToFirstFrame)->Unit(benchmark::kMillisecond);

// The navigation mesh a level start makes: gathering the sources, then the kept tile or
// (Cold) a Recast build from scratch.
void NavAtStart(benchmark::State& state, bool cold) {
    Level1 level;
    if (!level.ok) return state.SkipWithError(level.error.c_str());
    auto& nav = level.Scene().System<engine::NavigationWorld>();
    for (auto _ : state) {
        if (cold) engine::NavMeshCache::Clear();
        if (!nav.Build()) return state.SkipWithError("Level1's navigation mesh did not build");
    }
}
void BM_Level1NavAtStart(benchmark::State& state) {
    NavAtStart(state, false);
}
void BM_Level1NavBuildCold(benchmark::State& state) {
    NavAtStart(state, true);
}
BENCHMARK(BM_Level1NavAtStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level1NavBuildCold)->Unit(benchmark::kMillisecond);

void BM_Level1SteadyFrame(benchmark::State& state) {
    Level1 level;
    if (!level.ok) return state.SkipWithError(level.error.c_str());
    // Let one-off work (first frames, the arrival, the first wind sounds) settle.
    for (int i = 0; i < 300; ++i) level.eng.Frame(kStep);
    for (auto _ : state) level.eng.Frame(kStep);
    state.counters["allocs/frame"] =
        bench::AllocationsPerCall(300, [&] { level.eng.Frame(kStep); });
}
BENCHMARK(BM_Level1SteadyFrame);

// ---------------------------------------------------------------------------------------------
// The busy frame.

struct Busy : Level1 {
    game::PlayerCTRL* player = nullptr;
    game::IdleEngine* manager = nullptr;
    std::vector<game::Facility*> facilities;
    engine::PhysicsWorld* physics = nullptr;
    int frame = 0;

    bool SetUp(std::string& why) {
        if (!ok) return why = error, false;
        for (int i = 0; i < 120; ++i) eng.Frame(kStep);  // the arrival is over
        engine::Scene& s = Scene();
        player = s.FindObjectOfType<game::PlayerCTRL>();
        manager = s.FindObjectOfType<game::IdleEngine>();
        physics = s.FindSystem<engine::PhysicsWorld>();
        if (!player || !manager || !physics)
            return why = "Level1 lacks its player or manager", false;
        player->cartCapacity = 100;  // the train never counts as full
        player->maxCart = kBusyCarts * 2;
        if (!bench::AddCartsOnGround(*player, kBusyCarts, kGemsPerCart, why)) return false;
        // Prices nobody reaches: every paying facility keeps taking its steps.
        for (game::Facility* f : s.FindObjectsOfType<game::Facility>()) {
            if (auto* igloo = dynamic_cast<game::Facility_Igloo*>(f)) igloo->cost = kHuge;
            if (auto* camp = dynamic_cast<game::Facility_TentCamp*>(f)) camp->coinCost = kHuge;
            if (auto* board = dynamic_cast<game::BridgeBoard*>(f)) board->cost = kHuge;
            facilities.push_back(f);
        }
        for (int i = 0; i < 600; ++i)
            Frame();  // flights, trades and pools reach their steady state
        return true;
    }
    // One frame: the player walks back and forth (2 s each way) through the crystal's area,
    // every facility is tapped as if the player stood in it, and the wallet is topped up.
    void Frame() {
        engine::Input::SetAxis("Vertical", (frame++ / 60) % 2 == 0 ? 1.0f : -1.0f);
        for (game::Facility* f : facilities) f->Tap();
        manager->resources[game::Resource::Type::Gem] = kWalletGems;
        manager->resources[game::Resource::Type::Coin] = kHuge;
        eng.Frame(kStep);
    }
};

void BM_Level1BusyFrame(benchmark::State& state) {
    Busy busy;
    std::string why;
    if (!busy.SetUp(why)) return state.SkipWithError(why.c_str());
    const int carts = busy.player->CartCount();  // payments take emptied carts off later
    const engine::PhysicsWorld::Stats before = busy.physics->GetStats();
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        busy.Frame();
        ++frames;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const engine::PhysicsWorld::Stats after = busy.physics->GetStats();
    const double n = static_cast<double>(frames);
    state.counters["logicUs/frame"] =
        (wall - (after.bulletSeconds - before.bulletSeconds)) / n * 1e6;
    state.counters["bulletUs/frame"] = (after.bulletSeconds - before.bulletSeconds) / n * 1e6;
    state.counters["enters/frame"] = static_cast<double>(after.enters - before.enters) / n;
    state.counters["stays/frame"] = static_cast<double>(after.stays - before.stays) / n;
    state.counters["exits/frame"] = static_cast<double>(after.exits - before.exits) / n;
    state.counters["carts"] = carts;
    state.counters["onTerrain"] = bench::ShareOnTerrain(*busy.player);
    state.counters["allocs/frame"] = bench::AllocationsPerCall(300, [&] { busy.Frame(); });
}
// A fixed 30 s of play, so the gems on the train last the whole run.
BENCHMARK(BM_Level1BusyFrame)->Iterations(900)->Unit(benchmark::kMicrosecond);

}  // namespace

FM_BENCH_GOALS {
    bench::CounterAtMost("BM_LoadLevel1ToFirstFrame", "recastBuilds", 1);
    bench::RatioAtMost("BM_Level1NavAtStart", "BM_Level1NavBuildCold", 0.1, bench::Per::Iteration);
    // 1/30 s of play in at most 1/3,000 of it.
    bench::TimeAtMost("BM_Level1SteadyFrame", 1e9 / 30 / 3000);
    bench::CounterAtMost("BM_Level1SteadyFrame", "allocs/frame", 0);
    bench::CounterAtMost("BM_Level1BusyFrame", "logicUs/frame", 330);
    bench::CounterAtMost("BM_Level1BusyFrame", "allocs/frame", 0);
    bench::CounterAtLeast("BM_Level1BusyFrame", "carts", 100);
    bench::CounterAtLeast("BM_Level1BusyFrame", "onTerrain", 1);
    for (const char* events : {"enters/frame", "stays/frame", "exits/frame"})
        bench::Goal(std::string("BM_Level1BusyFrame ") + events + " > 0", {"BM_Level1BusyFrame"},
                    [events](const bench::Results& r) -> std::string {
                        return r.at("BM_Level1BusyFrame").counters.at(events) > 0 ? "" : "none";
                    });
}

FM_BENCH_MAIN();
