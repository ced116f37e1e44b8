#include "frontend/web/BrowserLoop.h"

#include <emscripten.h>

#include "engine/core/Engine.h"
#include "frontend/WindowRunner.h"
#include "frontend/web/WebPage.h"

namespace frontend {

namespace {

// Animation frames come at the display's rate (60 or 120 a second): a game frame is due once its
// interval has passed, less this slack, so that a 60 Hz display gives 30 frames, not 20.
constexpr double kSlackMs = 6;

struct Loop {
    WindowRunner* runner = nullptr;
    engine::Engine* engine = nullptr;
    double lastFrame = 0;
    bool started = false;
    bool hidden = false;
    bool stopped = false;
};
Loop loop;

void LoseFocusAndStore() {
    if (loop.stopped) return;
    loop.runner->LoseFocus(*loop.engine);
    fm_storage_sync();
}

void Stop() {
    loop.stopped = true;
    loop.engine->Quit();
    fm_storage_sync();
    emscripten_cancel_main_loop();
    fm_page_stopped();
}

void Tick(void*);

// Animation frames while the page is seen; a timer at the background rate while it is hidden
// (the browser stops animation frames there). Made anew each time: a loop's pending animation
// frame would otherwise never come to hand the loop over to the timer.
void Schedule(bool hidden) {
    emscripten_cancel_main_loop();
    emscripten_set_main_loop_arg(Tick, nullptr, hidden ? WindowRunner::kBackgroundFrameRate : 0,
                                 /*simulate_infinite_loop=*/0);
}

void Tick(void*) {
    if (loop.stopped) return;
    const double now = emscripten_get_now();
    const double interval = 1000.0 / loop.runner->WantedFrameRate();
    if (loop.started && now - loop.lastFrame < interval - kSlackMs) return;
    loop.lastFrame = now;
    const bool wasFocused = loop.runner->Focused();
    if (!loop.runner->Pass(*loop.engine)) {
        Stop();
        return;
    }
    fm_page_frame_time(emscripten_get_now() - now);
    if (wasFocused && !loop.runner->Focused()) fm_storage_sync();
    if (!loop.started) {
        loop.started = true;
        fm_page_first_frame();
    }
}

}  // namespace

void BrowserLoop::Run(WindowRunner& runner, engine::Engine& eng) {
    loop.runner = &runner;
    loop.engine = &eng;
    loop.hidden = fm_page_hidden() != 0;
    Schedule(loop.hidden);
}

}  // namespace frontend

extern "C" {

/// The page's visibilitychange: hidden pages get a timer instead of animation frames.
EMSCRIPTEN_KEEPALIVE void fm_web_visibility() {
    using namespace frontend;
    if (!loop.runner || loop.stopped) return;
    const bool hidden = fm_page_hidden() != 0;
    if (hidden == loop.hidden) return;
    loop.hidden = hidden;
    Schedule(hidden);
    if (hidden) LoseFocusAndStore();
}

/// The page's pagehide (closing, reloading, leaving): save and store now, there is no next frame.
EMSCRIPTEN_KEEPALIVE void fm_web_page_hide() {
    if (frontend::loop.runner) frontend::LoseFocusAndStore();
}

}  // extern "C"
