// Navigation costs: building a level's mesh with Recast and taking it from the cache of built
// tiles, a nearest-point query, a path query, and one frame of the crowd with N agents
// walking (and the same frame without agents, the fixed cost). Goals: the cached mesh at most a
// tenth of a Recast build; the crowd's cost per agent at 256 within 2x of that at 100, each with
// the fixed cost taken out (linear in the agents: both walk in a block 16 wide, so each agent
// has as many neighbours to avoid; a single row of 10 has fewer, and its cheaper agents would
// measure the block's density, not the crowd's growth); no allocation in queries or crowd
// frames.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FreshProcess.h"
#include "bench/support/Goals.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Log.h"

namespace {

using engine::Vec3;

/// A square floor of `side` units with a grid of 2 x 2 rocks every 8 units.
struct Level {
    engine::Engine engine;
    engine::Scene* scene = nullptr;

    explicit Level(float side) {
        bench::FreshProcess();
        engine.SetScene(std::make_unique<engine::Scene>("Bench"));
        scene = engine.ActiveScene();
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(side, 1, side), true);
        for (float x = -side / 2 + 6; x < side / 2 - 4; x += 8)
            for (float z = -side / 2 + 6; z < side / 2 - 4; z += 8)
                Box("Rock", Vec3(x, 1, z), Vec3(2, 2, 2), false);
    }
    void Box(const char* name, Vec3 at, Vec3 size, bool walkable) {
        engine::SceneObject* o = scene->CreateObject(name);
        o->GetTransform().SetPosition(at);
        auto* s = o->AddComponent<engine::NavMeshSource>();
        s->size = size;
        s->walkable = walkable;
    }
    engine::NavigationWorld& World() { return scene->System<engine::NavigationWorld>(); }
};

// A level start's mesh: gathering the sources, then a Recast build (Cold) or the kept tile.
void NavBuild(benchmark::State& state, bool cold) {
    Level level(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        if (cold) engine::NavMeshCache::Clear();
        benchmark::DoNotOptimize(level.World().Build());
    }
    state.SetLabel(
        std::to_string(level.World().Mesh().CalculateTriangulation().indices.size() / 3) +
        " triangles");
}
void BM_NavBuild(benchmark::State& state) {
    NavBuild(state, true);
}
void BM_NavBuildCached(benchmark::State& state) {
    NavBuild(state, false);
}
BENCHMARK(BM_NavBuild)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavBuildCached)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_NavSamplePosition(benchmark::State& state) {
    Level level(40);
    engine::NavMesh& mesh = level.World().Mesh();
    engine::NavMeshHit hit;
    int i = 0;
    auto query = [&] {
        const Vec3 p(static_cast<float>(i * 7 % 37) - 18, 1, static_cast<float>(i * 13 % 37) - 18);
        benchmark::DoNotOptimize(mesh.SamplePosition(p, 100, hit));
        ++i;
    };
    state.counters["allocs/query"] = bench::TimedLoopAllocations(state, query);
}
BENCHMARK(BM_NavSamplePosition);

void BM_NavCalculatePath(benchmark::State& state) {
    Level level(40);
    engine::NavMesh& mesh = level.World().Mesh();
    engine::NavMeshPath path;
    mesh.CalculatePath(Vec3(-17, 0, -17), Vec3(17, 0, 17), path);  // buffers made once
    auto query = [&] {
        benchmark::DoNotOptimize(mesh.CalculatePath(Vec3(-17, 0, -17), Vec3(17, 0, 17), path));
    };
    state.counters["allocs/query"] = bench::TimedLoopAllocations(state, query);
    state.SetLabel(std::to_string(path.corners.size()) + " corners");
}
BENCHMARK(BM_NavCalculatePath);

/// One engine frame with N agents pacing between two corners of the level.
void BM_NavCrowdFrame(benchmark::State& state) {
    Level level(100);
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* o = level.scene->CreateObject("Agent");
        o->GetTransform().SetPosition(Vec3(-45 + (i % 16) * 1.5f, 0, -45 + (i / 16) * 1.5f));
        agents.push_back(o->AddComponent<engine::NavMeshAgent>());
    }
    for (int i = 0; i < n; ++i)
        agents[static_cast<size_t>(i)]->SetDestination(Vec3(40 - (i % 16) * 1.5f, 0, 40));
    for (int f = 0; f < 30; ++f) level.engine.Frame(1.0f / 30);  // paths found, walking
    state.counters["allocs/frame"] =
        bench::TimedLoopAllocations(state, [&] { level.engine.Frame(1.0f / 30); });
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NavCrowdFrame)->Arg(0)->Arg(1)->Arg(10)->Arg(100)->Arg(256);

}  // namespace

FM_BENCH_GOALS {
    bench::RatioAtMost("BM_NavBuildCached/100", "BM_NavBuild/100", 0.1, bench::Per::Iteration);
    bench::CounterAtMost("BM_NavSamplePosition", "allocs/query", 0);
    bench::CounterAtMost("BM_NavCalculatePath", "allocs/query", 0);
    for (const char* b : {"BM_NavCrowdFrame/0", "BM_NavCrowdFrame/1", "BM_NavCrowdFrame/10",
                          "BM_NavCrowdFrame/100", "BM_NavCrowdFrame/256"})
        bench::CounterAtMost(b, "allocs/frame", 0);
    bench::MarginalRatioAtMost("BM_NavCrowdFrame/256", 256, "BM_NavCrowdFrame/100", 100,
                               "BM_NavCrowdFrame/0", 2, "agent");
}

FM_BENCH_MAIN();
