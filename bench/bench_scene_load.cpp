// Scene loading against the size of the scene: a scene of N sibling objects (no components,
// one parent) parsed and built from its text, at 20,000 and 200,000 objects. The JSON reader's
// duplicate-key check once looked through every sibling of each object it closed, and 200,000
// siblings took 5.8 s.
//
// Goal: loading stays linear: an object of the 200,000 costs at most twice one of the 20,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/FreshProcess.h"
#include "bench/support/Goals.h"
#include "engine/data/SceneLoader.h"

namespace {

std::string Siblings(int64_t n) {
    std::string text = R"({"scene": "Siblings", "objects": [{"name": "Root", "children": [)";
    for (int64_t i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += R"({"name": "O)" + std::to_string(i) + "\"}";
    }
    return text + "]}]}";
}

void BM_LoadSiblings(benchmark::State& state) {
    bench::FreshProcess();
    const std::string text = Siblings(state.range(0));
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto scene = engine::SceneLoader::LoadText(text, "scenes/Siblings.json", errors);
        if (!scene || !errors.empty()) {
            state.SkipWithError(errors.empty() ? "no scene" : errors[0].c_str());
            break;
        }
        benchmark::DoNotOptimize(scene.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSiblings)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

FM_BENCH_GOALS {
    bench::RatioAtMost("BM_LoadSiblings/200000", "BM_LoadSiblings/20000", 2.0, bench::Per::Item);
}

FM_BENCH_MAIN();
