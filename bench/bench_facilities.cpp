// Operating facilities with the player standing in every area: a quarter each of cargo ships,
// tent camps, igloos under construction and board bridges, all tapped, with an empty wallet so
// that every tick pays nothing. The tick interval is shorter than a frame, so every facility
// ticks every frame (ships and camps start a sequence each time). Reports the cost of a whole
// frame for 25 to 1600 facilities (read the complexity line: linear in facilities) and the
// allocations per frame once the first frames have settled (expected: 0).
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
#include "game/bridges/BridgeBoard.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"

namespace {

struct Level {
    engine::Engine engine;
    std::vector<game::Facility*> facilities;

    explicit Level(int count) {
        engine::Time::ResetForTests();
        engine::Log::SetStderr(false);
        engine::Log::SetLevel(engine::Log::Level::Error);
        auto scene = std::make_unique<engine::Scene>("BenchFacilities");
        {
            engine::Scene::BuildScope scope(*scene);
            scene->CreateObject("GameManager")->AddComponent<game::IdleEngine>();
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
                        camp->coinCost = 100;
                        camp->stepCost = 30;
                        f = camp;
                        break;
                    }
                    case 2: {
                        auto* igloo = o->AddComponent<game::Facility_Igloo>();
                        igloo->cost = 50;
                        igloo->stepCost = 10;
                        f = igloo;
                        break;
                    }
                    default: {
                        auto* board = o->AddComponent<game::BridgeBoard>();
                        board->cost = 10;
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
        for (game::Facility* f : facilities) f->Tap();         // the player is in every area
        for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 30);  // settle: pools, lists, logs
    }
};

void BM_OperatingFacilities(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    const uint64_t before = bench::Allocations();
    for (auto _ : state) level.engine.Frame(1.0f / 30);
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OperatingFacilities)
    ->RangeMultiplier(4)
    ->Range(25, 1600)
    ->Arg(100)
    ->Complexity(benchmark::oN);

}  // namespace

FM_BENCH_MAIN();
