// The whole game played by the autoplay bot from an empty data folder, headless, as
// `frostmine --headless --autoplay --seconds 7200` runs it: 7,200 s of play through all five
// levels and round again. Reports the ratio of simulated to wall time and the level starts.
// Goals: the run in at most 1/1,500 of its simulated time, every level reached.
#include <chrono>
#include <iterator>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/App.h"
#include "bench/support/BenchData.h"
#include "bench/support/Goals.h"
#include "engine/nav/NavMeshCache.h"

namespace {

constexpr double kSeconds = 7200;

void BM_Autoplay7200s(benchmark::State& state) {
    for (auto _ : state) {
        bench::BenchData data("frostmine-bench-autoplay");
        const std::string dir = data.dir.string();
        const std::string seconds = std::to_string(static_cast<int>(kSeconds));
        const char* argv[] = {"frostmine", "--headless",    "--autoplay",
                              "--seconds", seconds.c_str(), "--data-dir",
                              dir.c_str(), "--log-level",   "error"};
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        const int code = app::App::Run(static_cast<int>(std::size(argv)), argv, out, err);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) return state.SkipWithError(("the run failed: " + err.str()).c_str());
        state.counters["ratio"] = kSeconds / wall;
        int levels = 0;
        for (size_t at = 0; (at = out.str().find("autoplay: level ", at)) != std::string::npos;
             ++at)
            ++levels;
        state.counters["levels"] = levels;
    }
    state.counters["recastBuilds"] = static_cast<double>(engine::NavMeshCache::Builds());
}
BENCHMARK(BM_Autoplay7200s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

FM_BENCH_GOALS {
    bench::CounterAtLeast("BM_Autoplay7200s", "ratio", 1500);
    bench::CounterAtLeast("BM_Autoplay7200s", "levels", 5);
}

FM_BENCH_MAIN();
