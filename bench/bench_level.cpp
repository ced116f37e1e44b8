// Level1 as the game runs it: the time from asking for the scene to the end of its first frame
// (read, parse, build, wake, level start), and a steady-state frame, which must allocate nothing.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/Goals.h"
#include "bench/support/BenchData.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

namespace {

constexpr float kStep = 1.0f / 30;

void BM_LoadLevel1ToFirstFrame(benchmark::State& state) {
    bench::BenchData data("frostmine-bench-level");
    engine::Engine eng(app::GameSession::GameScenes());
    for (auto _ : state) {
        std::string error;
        if (!eng.LoadSceneNow("Level1", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        eng.Frame(kStep);
    }
}
BENCHMARK(BM_LoadLevel1ToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_Level1SteadyFrame(benchmark::State& state) {
    bench::BenchData data("frostmine-bench-level");
    engine::Engine eng(app::GameSession::GameScenes());
    std::string error;
    if (!eng.LoadSceneNow("Level1", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Let one-off work (first frames, the first wind sounds) settle.
    for (int i = 0; i < 300; ++i) eng.Frame(kStep);
    const uint64_t before = bench::Allocations();
    for (auto _ : state) eng.Frame(kStep);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Level1SteadyFrame);

}  // namespace

FM_BENCH_MAIN();
