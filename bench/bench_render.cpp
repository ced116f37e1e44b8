// Level1 at 1280x720: the simulation's own frame (Engine::Frame) next to drawing that frame
// offscreen with the OpenGL renderer (Mesa's software renderer on CI), with the draw calls,
// instances and triangles of a frame. The renderer's time includes waiting for the driver to
// finish, so it is the whole cost of a shown frame, not just the calls issued.
// Goals: the simulation's frame within 1 ms, and the renderer drawing Level1 (draw calls and
// triangles); without an OpenGL context the drawing benchmarks fail.
//   build/release/bench/bench_render
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/BenchData.h"
#include "bench/support/Goals.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "frontend/OffscreenRenderer.h"

namespace {

struct Level {
    // A data folder of its own: the level saves as it plays, never into the player's folder.
    bench::BenchData data{"frostmine-bench-render"};
    engine::Engine engine{engine::SceneLoader::Source()};
    bool ok = false;
    Level() {
        engine::Screen::SetSize(1280, 720);
        std::string error;
        ok = engine.LoadSceneNow("Level1", error);
        for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 30);
    }
};

void BM_Level1Simulation(benchmark::State& state) {
    Level level;
    if (!level.ok) return state.SkipWithError("Level1 does not load");
    for (auto _ : state) level.engine.Frame(1.0f / 30);
}
BENCHMARK(BM_Level1Simulation)->Unit(benchmark::kMillisecond);

void BM_Level1Render1280x720(benchmark::State& state) {
    Level level;
    if (!level.ok) return state.SkipWithError("Level1 does not load");
    std::string error;
    std::unique_ptr<frontend::OffscreenRenderer> renderer =
        frontend::OffscreenRenderer::Create(error, static_cast<int>(state.range(0)));
    if (!renderer) return state.SkipWithError(("no OpenGL context: " + error).c_str());
    engine::Scene* scene = level.engine.ActiveScene();
    const engine::RenderCapture::Request request{scene, engine::Camera::Main(*scene), 1280, 720,
                                                 true};
    if (!renderer->Draw(request, error))
        return state.SkipWithError(error.c_str());  // warms the caches
    renderer->Wait();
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
