#include "engine/core/Time.h"

#include <algorithm>

#include "engine/platform/ProcessState.h"

namespace engine {

void Time::Advance(float unscaledDt) {
    unscaledDelta_ = unscaledDt;
    unscaledNow_ += unscaledDt;
    delta_ = std::min(unscaledDt, kMaximumDeltaTime) * scale_;
    now_ += delta_;
    ++frames_;
}

void Time::ResetForTests() {
    delta_ = unscaledDelta_ = 0;
    now_ = unscaledNow_ = 0;
    scale_ = 1;
    frames_ = 0;
}

FM_PROCESS_STATE("engine/core Time", &Time::ResetForTests, ProcessState::Order::Engine);
FM_PROCESS_STATE("engine/core Application", &Application::ResetForTests,
                 ProcessState::Order::Engine);

}  // namespace engine
