// Time and Application: the process-wide clock and frame settings. Frame time is the real
// elapsed time (at most 1/3 s) times the time scale; the time scale survives scene loads.
// A pause (a menu over the game) freezes the scaled clock without touching the time scale.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    /// Scaled time of this frame in seconds.
    static float DeltaTime() { return delta_; }
    static float UnscaledDeltaTime() { return unscaledDelta_; }
    /// Scaled clock since start.
    static double Now() { return now_; }
    static double UnscaledNow() { return unscaledNow_; }
    static float TimeScale() { return scale_; }
    static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    /// While paused, frames have no scaled time (DeltaTime 0, Now stands) whatever the time
    /// scale, and the engine runs only the steps a menu needs (Engine::Frame).
    static bool Paused() { return paused_; }
    static void SetPaused(bool paused) { paused_ = paused; }
    static uint64_t FrameCount() { return frames_; }
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    /// Advances the clock by one frame of `unscaledDt` real seconds.
    static void Advance(float unscaledDt);
    static void ResetForTests();

  private:
    static inline float delta_ = 0;
    static inline float unscaledDelta_ = 0;
    static inline double now_ = 0;
    static inline double unscaledNow_ = 0;
    static inline float scale_ = 1;
    static inline bool paused_ = false;
    static inline uint64_t frames_ = 0;
};

class Application {
  public:
    /// Frames per second the game asks for; -1 means the platform default (30).
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// The rate actually used: the target, or 30 when none is set.
    static int EffectiveFrameRate() { return targetFrameRate_ > 0 ? targetFrameRate_ : 30; }
    /// The developer's tools (the debug panel and keys) are on: --debug, or ?debug=1 in a page.
    static bool DebugTools() { return debugTools_; }
    static void SetDebugTools(bool on) { debugTools_ = on; }
    static void ResetForTests() {
        targetFrameRate_ = -1;
        debugTools_ = false;
    }

  private:
    static inline int targetFrameRate_ = -1;
    static inline bool debugTools_ = false;
};

}  // namespace engine
