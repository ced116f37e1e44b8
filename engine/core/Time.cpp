#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::Advance(float unscaledDt) {
    State& s = *state_;
    s.unscaledDelta = unscaledDt;
    s.unscaledNow += unscaledDt;
    s.delta = s.paused ? 0.0f : std::min(unscaledDt, kMaximumDeltaTime) * s.scale;
    s.now += s.delta;
    ++s.frames;
}

void Time::ResetForTests() {
    state_.ResetCurrent();
}

// Listed with the context's services from the start, not only once first read.
const bool Time::listed_ = state_.Register();
const bool Application::listed_ = state_.Register();

}  // namespace engine
