// The shipped levels as the game runs them:
//   - the time from asking for Level1 to the end of its first frame (read, parse, build, wake,
//     level start), warm (the navigation mesh kept by NavMeshCache from an earlier load, as on
//     every later start) and cold (the cache emptied before every load, as on a player's first
//     start: one Recast build a load), with the Recast builds each ran;
//   - the navigation mesh of a level start, from the cache, next to a fresh Recast build;
//   - an idle frame of every level (the player standing): at most 1/5,000 of the 1/30 s it
//     simulates, and no allocation;
//   - a busy frame: at least 100 carts on the terrain behind a walking player, every facility
//     tapped and paying from a wallet kept full (crystal mining and growing back, ship trading,
//     igloo, tent camp and both paid bridges taking their steps: prices nobody reaches, the
//     brick bridge's few bricks paid one a tick, its ticks spread to the last measured frames,
//     and the ship on a beat of its own),
//     pieces in flight, trigger contacts beginning, lasting and ending. What the frames did is
//     counted in the measured frames themselves, and a goal fails when any of it is missing.
//     Its game logic (the frame without Bullet's own step) at most 0.33 ms, with no allocation
//     in the measured frames.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchData.h"
#include "bench/support/Goals.h"
#include "bench/support/LevelSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/animation/PlayBezier.h"
#include "game/bridges/BridgeBoard.h"
#include "game/bridges/BridgeBrick.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_CrystalPieces.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/levels/LevelScenes.h"
#include "game/player/PlayerCTRL.h"

namespace {

constexpr float kStep = 1.0f / 30;
constexpr double kFrameNs = 1e9 / 30;
// Every level the game ships, numbered from 1 (tools/make_level.py writes them).
const int kLevels =
    static_cast<int>(game::LevelScenes::Numbers(engine::AssetDatabase::Root()).size());
constexpr int kBusyCarts = 100;  // at least this many through the measured frames
// The payments empty carts from the end of the train (the mined pieces refill it, so about one
// in the run): the spares keep 100 behind the player to the last measured frame.
constexpr int kSpareCarts = 3;
constexpr int kGemsPerCart = 150;  // what the payments take off the train for a minute of play
constexpr int kWalletGems = 10;  // the wallet's gems before every frame (a board bridge takes all)
constexpr int kHuge = 1000000000;
constexpr int kSettleFrames = 600;  // 20 s: flights, trades, pools and a regrowth settle
constexpr int kBusyFrames = 900;    // 30 s measured, so the gems on the train last the run
// The longest a paying facility may go without a step in the measured frames: its ticks come
// every second or so, so a longer pause means it finished or stopped paying.
constexpr double kMostPauseSeconds = 5;

struct Level {
    bench::BenchData data{"frostmine-bench-level"};
    engine::Engine eng;
    std::string error;
    bool ok = false;
    explicit Level(const std::string& name,
                   engine::Engine::SceneSource source = app::GameSession::GameScenes())
        : eng(std::move(source)) {
        ok = eng.LoadSceneNow(name, error);
    }
    engine::Scene& Scene() { return *eng.ActiveScene(); }
};

// Level1 to the end of its first frame, again and again; `cold` empties the navigation mesh
// cache before every load.
void LoadToFirstFrame(benchmark::State& state, bool cold) {
    bench::BenchData data("frostmine-bench-level");
    engine::Engine eng(app::GameSession::GameScenes());
    uint64_t built = 0;
    for (auto _ : state) {
        if (cold) engine::NavMeshCache::Clear();
        const uint64_t before = engine::NavMeshCache::Builds();  // 0 after a Clear
        std::string error;
        if (!eng.LoadSceneNow("Level1", error)) return state.SkipWithError(error.c_str());
        eng.Frame(kStep);
        built += engine::NavMeshCache::Builds() - before;
    }
    state.counters["recastBuilds"] = static_cast<double>(built);
    state.counters["recastBuilds/load"] =
        static_cast<double>(built) / static_cast<double>(state.iterations());
}
void BM_LoadLevel1ToFirstFrame(benchmark::State& state) {
    LoadToFirstFrame(state, false);
}
void BM_LoadLevel1ToFirstFrameCold(benchmark::State& state) {
    LoadToFirstFrame(state, true);
}
BENCHMARK(BM_LoadLevel1ToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevel1ToFirstFrameCold)->Unit(benchmark::kMillisecond);

// The navigation mesh a level start makes: gathering the sources, then the kept tile or
// (Cold) a Recast build from scratch.
void NavAtStart(benchmark::State& state, bool cold) {
    Level level("Level1");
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

// A level with the player standing, after the arrival and the first frames' one-off work.
void BM_IdleFrame(benchmark::State& state) {
    Level level("Level" + std::to_string(state.range(0)));
    if (!level.ok) return state.SkipWithError(level.error.c_str());
    for (int i = 0; i < 300; ++i) level.eng.Frame(kStep);
    state.counters["allocs/frame"] =
        bench::TimedLoopAllocations(state, [&] { level.eng.Frame(kStep); });
}
BENCHMARK(BM_IdleFrame)->ArgName("level")->DenseRange(1, kLevels);

// ---------------------------------------------------------------------------------------------
// The busy frame.

// Level1 with prices nobody reaches, set before the level wakes (a board bridge takes its price
// when it is created), so every paying facility keeps taking steps. A brick bridge runs out of
// bricks whatever its price: it pays one brick a tick (Busy spreads its ticks).
engine::Engine::SceneSource PricedOut() {
    return [load = app::GameSession::GameScenes()](const std::string& name, std::string& error) {
        std::unique_ptr<engine::Scene> s = load(name, error);
        if (!s) return s;
        for (game::Facility* f : s->FindObjectsOfType<game::Facility>(true)) {
            if (auto* igloo = dynamic_cast<game::Facility_Igloo*>(f)) igloo->cost = kHuge;
            if (auto* camp = dynamic_cast<game::Facility_TentCamp*>(f)) camp->coinCost = kHuge;
            if (auto* board = dynamic_cast<game::BridgeBoard*>(f)) board->cost = kHuge;
            if (auto* brick = dynamic_cast<game::BridgeBrick*>(f)) brick->stepCost = 1;
        }
        return s;
    };
}

// What the paying facilities, the ship, the crystals and the flights did, frame by frame, in
// the measured frames. Reads a few fields a frame and allocates nothing.
struct Activity {
    struct Payer {
        const char* name;
        const game::Facility* facility;  // nullptr: the ship, read off the wallet
        bool paysCoins = false;
        int paid = 0;
        int steps = 0;
        int64_t lastStep = 0;    // frame of the last step (the window's start before any)
        int64_t longestGap = 0;  // frames without a step
    };
    std::vector<Payer> payers;
    std::vector<const game::Facility*> crystals;
    std::vector<game::Facility::Status> crystalStatus;
    const game::PlayBezier* flights = nullptr;
    const game::IdleEngine* manager = nullptr;
    int64_t frames = 0;
    int64_t flightFrames = 0;  // flights in the air, summed over the frames
    int regrowths = 0;

    void Start(const std::vector<game::Facility*>& facilities, const game::IdleEngine& id,
               const game::PlayBezier* pb) {
        bool ship = false;
        for (const game::Facility* f : facilities) {
            const char* name = dynamic_cast<const game::Facility_Igloo*>(f)      ? "igloo"
                               : dynamic_cast<const game::Facility_TentCamp*>(f) ? "tentCamp"
                               : dynamic_cast<const game::BridgeBrick*>(f)       ? "brickBridge"
                               : dynamic_cast<const game::BridgeBoard*>(f)       ? "boardBridge"
                                                                                 : nullptr;
            if (name)
                payers.push_back({name, f,
                                  dynamic_cast<const game::Facility_TentCamp*>(f) != nullptr,
                                  f->Profile().save.progress});
            ship = ship || dynamic_cast<const game::Facility_CargoShip*>(f);
            if (dynamic_cast<const game::Facility_CrystalPieces*>(f)) {
                crystals.push_back(f);
                crystalStatus.push_back(f->GetStatus());
            }
        }
        if (ship) payers.push_back({"cargoShip", nullptr});
        manager = &id;
        flights = pb;
    }
    void Step(Payer& p, int paid) {
        if (paid == p.paid) return;
        p.longestGap = std::max(p.longestGap, frames - 1 - p.lastStep);
        p.lastStep = frames;
        p.paid = paid;
        ++p.steps;
    }
    void Sample() {
        ++frames;
        int campCoins = 0;  // what the frame's camp steps took from the wallet
        for (Payer& p : payers) {
            if (!p.facility) continue;
            const int paid = p.facility->Profile().save.progress;
            if (p.paysCoins) campCoins += paid - p.paid;
            Step(p, paid);
        }
        // Coins start every frame at kHuge: what the wallet holds above it, with the camps'
        // takings added back, the ship paid out (one trade a step).
        const int* coins = manager->resources.Find(game::Resource::Type::Coin);
        const int payout = (coins ? *coins : kHuge) - kHuge + campCoins;
        for (Payer& p : payers)
            if (!p.facility) Step(p, p.paid + std::max(payout, 0));
        for (size_t i = 0; i < crystals.size(); ++i) {
            const game::Facility::Status now = crystals[i]->GetStatus();
            if (crystalStatus[i] == game::Facility::Status::Abandoned &&
                now == game::Facility::Status::Completed)
                ++regrowths;
            crystalStatus[i] = now;
        }
        if (flights) flightFrames += static_cast<int64_t>(flights->Flights().size());
    }
    void Report(benchmark::State& state) {
        for (Payer& p : payers) {
            p.longestGap = std::max(p.longestGap, frames - p.lastStep);
            state.counters[std::string(p.name) + "Steps"] = p.steps;
            state.counters[std::string(p.name) + "PauseS"] =
                static_cast<double>(p.longestGap) * kStep;
        }
        state.counters["regrowths"] = regrowths;
        state.counters["flights/frame"] =
            frames ? static_cast<double>(flightFrames) / static_cast<double>(frames) : 0;
    }
};

struct Busy : Level {
    game::PlayerCTRL* player = nullptr;
    game::IdleEngine* manager = nullptr;
    std::vector<game::Facility*> facilities;
    engine::PhysicsWorld* physics = nullptr;
    int frame = 0;

    Busy() : Level("Level1", PricedOut()) {}

    bool SetUp(std::string& why) {
        if (!ok) return why = error, false;
        for (int i = 0; i < 120; ++i) eng.Frame(kStep);  // the arrival is over
        engine::Scene& s = Scene();
        player = s.FindObjectOfType<game::PlayerCTRL>();
        manager = s.FindObjectOfType<game::IdleEngine>();
        physics = s.FindSystem<engine::PhysicsWorld>();
        if (!player || !manager || !physics)
            return why = "Level1 lacks its player or manager", false;
        // The walk crosses the first crystal's pad, a little off its middle (its feet, which
        // the pads take, go in and out; the crystal's blocker slides it by).
        for (game::Facility* f : s.FindObjectsOfType<game::Facility>())
            if (dynamic_cast<game::Facility_CrystalPieces*>(f)) {
                const engine::Vec3 pad = f->Area();
                player->GetTransform().SetPosition(
                    engine::Vec3(pad.x + 1, player->GetTransform().Position().y, pad.z - 7));
                break;
            }
        player->cartCapacity = 100;  // the train never counts as full
        player->maxCart = kBusyCarts * 2;
        if (!bench::AddCartsOnGround(*player, kBusyCarts + kSpareCarts, kGemsPerCart, why))
            return false;
        for (game::Facility* f : s.FindObjectsOfType<game::Facility>()) {
            // A brick bridge's few bricks spread over the settling and the measured frames.
            if (auto* brick = dynamic_cast<game::BridgeBrick*>(f); brick && brick->Waiting() > 0)
                brick->tConstruct =
                    (kSettleFrames + kBusyFrames) * kStep / static_cast<float>(brick->Waiting());
            // The ship trades a frame after its tick; on the bridges' one-second beat that
            // would be the frame in which the board bridge takes the whole wallet.
            if (auto* ship = dynamic_cast<game::Facility_CargoShip*>(f)) ship->tInterval = 0.9f;
            facilities.push_back(f);
        }
        for (int i = 0; i < kSettleFrames; ++i) Frame();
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
    const int carts = busy.player->CartCount();
    Activity activity;
    activity.Start(busy.facilities, *busy.manager, game::PlayBezier::Of(busy.Scene()));
    const engine::PhysicsWorld::Stats before = busy.physics->GetStats();
    const uint64_t buildsBefore = engine::NavMeshCache::Builds();
    const auto start = std::chrono::steady_clock::now();
    const double allocs = bench::TimedLoopAllocations(state, [&] {
        busy.Frame();
        activity.Sample();
    });
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const engine::PhysicsWorld::Stats after = busy.physics->GetStats();
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = allocs;
    // A brick bridge's front marker is an obstacle of the navigation mesh: each row built
    // moves it, and the mesh is built again (by Recast, for a shape not seen before).
    state.counters["recastBuilds"] =
        static_cast<double>(engine::NavMeshCache::Builds() - buildsBefore);
    state.counters["logicUs/frame"] =
        (wall - (after.bulletSeconds - before.bulletSeconds)) / n * 1e6;
    state.counters["bulletUs/frame"] = (after.bulletSeconds - before.bulletSeconds) / n * 1e6;
    state.counters["enters/frame"] = static_cast<double>(after.enters - before.enters) / n;
    state.counters["stays/frame"] = static_cast<double>(after.stays - before.stays) / n;
    state.counters["exits/frame"] = static_cast<double>(after.exits - before.exits) / n;
    // The fewest behind the player: payments only ever take carts off.
    state.counters["carts"] = std::min(carts, busy.player->CartCount());
    state.counters["onTerrain"] = bench::ShareOnTerrain(*busy.player);
    activity.Report(state);
}
BENCHMARK(BM_Level1BusyFrame)->Iterations(kBusyFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

FM_BENCH_GOALS {
    bench::CounterAtMost("BM_LoadLevel1ToFirstFrame", "recastBuilds", 1);
    bench::CounterAtLeast("BM_LoadLevel1ToFirstFrameCold", "recastBuilds/load", 1);
    bench::CounterAtMost("BM_LoadLevel1ToFirstFrameCold", "recastBuilds/load", 1);
    // A first start pays the Recast build and nothing else a later start does not.
    const char* warm = "BM_LoadLevel1ToFirstFrame";
    const char* cold = "BM_LoadLevel1ToFirstFrameCold";
    const char* build = "BM_Level1NavBuildCold";
    bench::Goal(std::string(cold) + " - " + warm + " <= 1.5 x " + build, {warm, cold, build},
                [=](const bench::Results& r) -> bench::Verdict {
                    const double extra = r.at(cold).nsPerIteration - r.at(warm).nsPerIteration;
                    const double b = r.at(build).nsPerIteration;
                    const double x = b > 0 ? extra / b : 0;
                    return {b > 0 && x <= 1.5, "ratio " + bench::Number(x) + " (" +
                                                   bench::Duration(extra) + " more than warm " +
                                                   bench::Duration(r.at(warm).nsPerIteration) +
                                                   "; the build " + bench::Duration(b) + ")"};
                });
    bench::RatioAtMost("BM_Level1NavAtStart", "BM_Level1NavBuildCold", 0.1, bench::Per::Iteration);
    for (int level = 1; level <= kLevels; ++level) {
        const std::string idle = "BM_IdleFrame/level:" + std::to_string(level);
        bench::SpeedAtLeast(idle, kFrameNs, 5000);
        bench::CounterAtMost(idle, "allocs/frame", 0);
    }
    const char* busy = "BM_Level1BusyFrame";
    bench::CounterAtMost(busy, "logicUs/frame", 330);
    bench::CounterAtMost(busy, "allocs/frame", 0);
    bench::CounterAtLeast(busy, "carts", 100);
    bench::CounterAtLeast(busy, "onTerrain", 1);
    for (const char* events : {"enters/frame", "stays/frame", "exits/frame"})
        bench::CounterAbove(busy, events, 0);
    // What the header promises, in the measured frames: every paying facility and the ship keep
    // stepping, pieces fly, a crystal grows back (what a regrowth allocates is counted).
    for (const std::string payer :
         {"igloo", "tentCamp", "brickBridge", "boardBridge", "cargoShip"}) {
        bench::CounterAtLeast(busy, payer + "Steps", 1);
        bench::CounterAtMost(busy, payer + "PauseS", kMostPauseSeconds);
    }
    bench::CounterAtLeast(busy, "flights/frame", 0.5);
    bench::CounterAtLeast(busy, "regrowths", 1);
}

FM_BENCH_MAIN();
