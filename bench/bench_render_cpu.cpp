// The CPU side of drawing Level1 at 1280x720: the time until the renderer's Draw returns
// (walking the scene, batching, uploading and issuing every call, and the driver's own work on
// those calls), without the drawing itself. Mesa's drivers discard the drawing when
// GALLIUM_NOOP is set, which this program does before its first OpenGL call (Mesa reads it
// once a process: hence a program of its own, apart from bench_render's whole frames); on
// another driver Draw returns while the GPU draws, and the wait for it is left out of the time
// either way. Goals: the CPU side of a frame within 1 ms (with the simulation's 1 ms of
// bench_render, a frame's CPU work within 2 ms), drawing the level (draw calls).
//   build/release/bench/bench_render_cpu
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/Goals.h"
#include "bench/support/RenderedLevel.h"

namespace {

const bool kDrawingDiscarded = setenv("GALLIUM_NOOP", "1", 1) == 0;

void BM_Level1RenderCpu1280x720(benchmark::State& state) {
    if (!kDrawingDiscarded) return state.SkipWithError("cannot set GALLIUM_NOOP");
    bench::RenderedLevel level;
    if (!level.ok) return state.SkipWithError(level.error.c_str());
    std::unique_ptr<frontend::OffscreenRenderer> renderer = level.Renderer(0);
    if (!renderer) return state.SkipWithError(level.error.c_str());
    const engine::RenderCapture::Request request = level.Request();
    std::string error;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool drawn = renderer->Draw(request, error);
        const auto end = std::chrono::steady_clock::now();
        if (!drawn) return state.SkipWithError(error.c_str());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        renderer->Wait();
    }
    state.counters["drawCalls"] = renderer->LastStats().DrawCalls();
}
// Without multisampling: resolving the samples is the GPU's work, not the CPU's.
BENCHMARK(BM_Level1RenderCpu1280x720)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

FM_BENCH_GOALS {
    // As the simulation's frame (bench_render): a frame's CPU work, both sides, within 2 ms.
    bench::TimeAtMost("BM_Level1RenderCpu1280x720", 1e6);
    bench::CounterAtLeast("BM_Level1RenderCpu1280x720", "drawCalls", 1);
}

FM_BENCH_MAIN();
