/*
 * Filters the values reported for the screen before they reach the shared state. A bad size leaves
 * the old one in place, while a bad scale or inset is replaced. Set the size before the insets,
 * because their limits come from the size stored at that moment.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Log.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                   " refused: both sides must be positive");
        return;
    }
    state_->width = width;
    state_->height = height;
}

void Screen::SetPointScale(float pixelsPerPoint) {
    state_->pointScale =
        std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
}

void Screen::SetSafeInsets(const Insets& insets) {
    auto keep = [](float v, int side) {
        // NaN would pass through clamp, hence the finite test first. On a 1280 wide screen a left
        // inset of 900 becomes 640.
        return std::isfinite(v) ? std::clamp(v, 0.0f, 0.5f * float(side)) : 0.0f;
    };
    const State& st = *state_;
    state_->insets = {keep(insets.left, st.width), keep(insets.right, st.width),
                      keep(insets.bottom, st.height), keep(insets.top, st.height)};
}

void Screen::ResetForTests() {
    state_.ResetCurrent();
}

const bool Screen::listed_ = state_.Register();

}  // namespace engine
