// Time and Application: the running game's clock and frame settings, kept in the context in use
// (engine/platform/Context.h). Frame time is the real elapsed time (at most 1/3 s) times the time
// scale; the time scale survives scene loads. A pause (a menu over the game) freezes the scaled
// clock without touching the time scale.
#pragma once

#include <cstdint>

#include "engine/platform/Context.h"

namespace engine {

class Time {
  public:
    /// Scaled time of this frame in seconds.
    static float DeltaTime() { return state_->delta; }
    static float UnscaledDeltaTime() { return state_->unscaledDelta; }
    /// Scaled clock since start.
    static double Now() { return state_->now; }
    static double UnscaledNow() { return state_->unscaledNow; }
    static float TimeScale() { return state_->scale; }
    static void SetTimeScale(float s) { state_->scale = s < 0 ? 0 : s; }
    /// While paused, frames have no scaled time (DeltaTime 0, Now stands) whatever the time
    /// scale, and the engine runs only the steps a menu needs (Engine::Frame).
    static bool Paused() { return state_->paused; }
    static void SetPaused(bool paused) { state_->paused = paused; }
    static uint64_t FrameCount() { return state_->frames; }
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    /// Advances the clock by one frame of `unscaledDt` real seconds.
    static void Advance(float unscaledDt);
    static void ResetForTests();

  private:
    struct State {
        float delta = 0;
        float unscaledDelta = 0;
        double now = 0;
        double unscaledNow = 0;
        float scale = 1;
        bool paused = false;
        uint64_t frames = 0;
    };
    static constinit inline ContextSlot<State> state_{"engine/core Time", Context::Order::Engine};
    static const bool listed_;
};

class Application {
  public:
    /// Frames per second the game asks for; -1 means the platform default (30).
    static int TargetFrameRate() { return state_->targetFrameRate; }
    static void SetTargetFrameRate(int fps) { state_->targetFrameRate = fps; }
    /// The rate actually used: the target, or 30 when none is set.
    static int EffectiveFrameRate() {
        const int target = state_->targetFrameRate;
        return target > 0 ? target : 30;
    }
    /// The developer's tools (the debug panel and keys) are on: --debug, or ?debug=1 in a page.
    static bool DebugTools() { return state_->debugTools; }
    static void SetDebugTools(bool on) { state_->debugTools = on; }
    static void ResetForTests() { state_.ResetCurrent(); }

  private:
    struct State {
        int targetFrameRate = -1;
        bool debugTools = false;
    };
    static constinit inline ContextSlot<State> state_{"engine/core Application",
                                                      Context::Order::Engine};
    static const bool listed_;
};

}  // namespace engine
