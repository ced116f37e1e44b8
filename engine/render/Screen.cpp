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
    width_ = width;
    height_ = height;
}

void Screen::SetPointScale(float pixelsPerPoint) {
    pointScale_ = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
}

void Screen::SetSafeInsets(const Insets& insets) {
    auto keep = [](float v, int side) {
        return std::isfinite(v) ? std::clamp(v, 0.0f, 0.5f * float(side)) : 0.0f;
    };
    insets_ = {keep(insets.left, width_), keep(insets.right, width_), keep(insets.bottom, height_),
               keep(insets.top, height_)};
}

void Screen::ResetForTests() {
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    pointScale_ = 1;
    insets_ = {};
}

}  // namespace engine
