// Level1 at 1280x720: the simulation's own frame (Engine::Frame) next to drawing that frame
// offscreen with the OpenGL renderer (Mesa's software renderer on CI), with the draw calls,
// instances and triangles of a frame. The renderer's time includes waiting for the driver to
// finish, so it is the whole cost of a shown frame, not just the calls issued (the CPU side
// alone is bench_render_cpu's).
// Goals: the simulation's frame within 1 ms, and the renderer drawing Level1 (draw calls and
// triangles); without an OpenGL context the drawing benchmarks fail.
//   build/release/bench/bench_render
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/Goals.h"
#include "bench/support/RenderedLevel.h"

namespace {

void BM_Level1Simulation(benchmark::State& state) {
    bench::RenderedLevel level;
    if (!level.ok) return state.SkipWithError(level.error.c_str());
    for (auto _ : state) level.engine.Frame(1.0f / 30);
}
BENCHMARK(BM_Level1Simulation)->Unit(benchmark::kMillisecond);

void BM_Level1Render1280x720(benchmark::State& state) {
    bench::RenderedLevel level;
    if (!level.ok) return state.SkipWithError(level.error.c_str());
    std::unique_ptr<frontend::OffscreenRenderer> renderer =
        level.Renderer(static_cast<int>(state.range(0)));
    if (!renderer) return state.SkipWithError(level.error.c_str());
    const engine::RenderCapture::Request request = level.Request();
    std::string error;
    for (auto _ : state) {
        renderer->Draw(request, error);
        renderer->Wait();
    }
    const frontend::Renderer::Stats& s = renderer->LastStats();
    state.counters["drawCalls"] = s.DrawCalls();
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
}
// Argument: multisampling (0 off, 4 as screenshots draw).
BENCHMARK(BM_Level1Render1280x720)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

FM_BENCH_GOALS {
    bench::TimeAtMost("BM_Level1Simulation", 1e6);
    for (const char* b : {"BM_Level1Render1280x720/0", "BM_Level1Render1280x720/4"}) {
        bench::CounterAtLeast(b, "drawCalls", 1);
        bench::CounterAtLeast(b, "triangles", 1000);
    }
}

FM_BENCH_MAIN();
