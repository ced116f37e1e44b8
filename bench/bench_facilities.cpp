// Operating facilities with the player standing in every area: a quarter each of cargo ships,
// tent camps, igloos under construction and board bridges, all tapped, with a wallet topped up
// before every frame and prices nobody reaches, so that every tick pays: ships trade, camps
// take coins, igloos and bridges take gems. The tick interval is shorter than a frame, so every
// facility ticks every frame (ships and camps start a sequence each time); and the same frame
// without facilities (the engine's and the game manager's fixed cost). Goals: the cost per
// facility at 64 and at 256 within 2x of that at 25, each with the fixed cost taken out
// (linear), every tick paying, and no allocation in the timed frames once the first frames have
// settled. Spawning (mined pieces, coin images, a crystal growing back) is measured by
// bench_level's busy frame on the shipped Level1.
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
#include "game/bridges/BridgeBoard.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"

namespace {

constexpr int kHuge = 1000000000;

struct Level {
    engine::Engine engine;
    std::vector<game::Facility*> facilities;
    game::IdleEngine* manager = nullptr;

    explicit Level(int count) {
        bench::FreshProcess();
        engine::Log::SetLevel(engine::Log::Level::Error);
        auto scene = std::make_unique<engine::Scene>("BenchFacilities");
        {
            engine::Scene::BuildScope scope(*scene);
            manager = scene->CreateObject("GameManager")->AddComponent<game::IdleEngine>();
            for (int i = 0; i < count; ++i) {
                engine::SceneObject* o = scene->CreateObject("Facility" + std::to_string(i));
                game::Facility* f = nullptr;
                switch (i % 4) {
                    case 0: {
                        auto* ship = o->AddComponent<game::Facility_CargoShip>();
                        ship->convert = {game::Resource::Type::Gem, 10, game::Resource::Type::Coin,
                                         5};
                        f = ship;
                        break;
                    }
                    case 1: {
                        auto* camp = o->AddComponent<game::Facility_TentCamp>();
                        camp->coinCost = kHuge;
                        camp->stepCost = 30;
                        f = camp;
                        break;
                    }
                    case 2: {
                        auto* igloo = o->AddComponent<game::Facility_Igloo>();
                        igloo->cost = kHuge;
                        igloo->stepCost = 10;
                        f = igloo;
                        break;
                    }
                    default: {
                        auto* board = o->AddComponent<game::BridgeBoard>();
                        board->cost = kHuge;
                        f = board;
                        break;
                    }
                }
                f->initStatus = i % 4 < 2 ? game::Facility::Status::Completed
                                          : game::Facility::Status::Constructing;
                f->tInterval = f->tConstruct = 0.001f;
                facilities.push_back(f);
            }
        }
        engine.SetScene(std::move(scene));
        for (game::Facility* f : facilities) f->Tap();  // the player is in every area
        for (int i = 0; i < 300; ++i) Frame();          // settle: pools, lists, logs
    }
    /// One frame, the wallet topped up first: every tick can pay.
    void Frame() {
        manager->resources[game::Resource::Type::Gem] = kHuge;
        manager->resources[game::Resource::Type::Coin] = kHuge;
        engine.Frame(1.0f / 30);
    }
};

void BM_OperatingFacilities(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    state.counters["allocs/frame"] = bench::TimedLoopAllocations(state, [&] { level.Frame(); });
    state.SetItemsProcessed(state.iterations() * count);
    // What the last frame's ticks took from the wallet: they do pay.
    state.counters["gemsPaid/frame"] = kHuge - level.manager->resources[game::Resource::Type::Gem];
}
BENCHMARK(BM_OperatingFacilities)->Arg(0)->Arg(25)->Arg(64)->Arg(256);

}  // namespace

FM_BENCH_GOALS {
    bench::CounterAtMost("BM_OperatingFacilities/0", "allocs/frame", 0);
    for (const int n : {25, 64, 256}) {
        const std::string b = "BM_OperatingFacilities/" + std::to_string(n);
        bench::CounterAtMost(b, "allocs/frame", 0);
        bench::CounterAtLeast(b, "gemsPaid/frame", 1);
        if (n != 25)
            bench::MarginalRatioAtMost(b, n, "BM_OperatingFacilities/25", 25,
                                       "BM_OperatingFacilities/0", 2, "facility");
    }
}

FM_BENCH_MAIN();
