#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::Advance(float unscaledDt) {
    unscaledDelta_ = unscaledDt;
    unscaledNow_ += unscaledDt;
    delta_ = paused_ ? 0.0f : std::min(unscaledDt, kMaximumDeltaTime) * scale_;
    now_ += delta_;
    ++frames_;
}

void Time::ResetForTests() {
    delta_ = unscaledDelta_ = 0;
    now_ = unscaledNow_ = 0;
    scale_ = 1;
    paused_ = false;
    frames_ = 0;
}

}  // namespace engine
