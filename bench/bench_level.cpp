// Level1 as the game runs it: the time from asking for the scene to the end of its first frame
// (read, parse, build, wake, level start), and a steady-state frame, which must allocate nothing.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "bench/AllocationCounter.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

namespace {

constexpr float kStep = 1.0f / 30;

// Counts plays without keeping them, as a real mixer would: the headless recorder's growing
// list is a test aid, not part of a frame's cost.
struct CountingAudio : engine::AudioDevice {
    int plays = 0;
    void PlayOneShot(const engine::AudioClip&, float) override { ++plays; }
};

// A data folder of the benchmark's own, so the user's progress is neither read nor touched.
struct BenchData {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "frostmine-bench-level";
    CountingAudio audio;
    BenchData() {
        std::filesystem::remove_all(dir);
        engine::DataFolder::SetOverride(dir);
        engine::DataFolder::EnsureExists();
        engine::Settings::Open(dir);
        engine::Log::SetStderr(false);
        engine::AudioDevice::SetCurrent(&audio);
        engine::Haptics::SetView(&engine::Haptics::Headless());
    }
    ~BenchData() {
        engine::AudioDevice::SetCurrent(nullptr);
        std::filesystem::remove_all(dir);
    }
};

void BM_LoadLevel1ToFirstFrame(benchmark::State& state) {
    BenchData data;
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
    BenchData data;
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

BENCHMARK_MAIN();
