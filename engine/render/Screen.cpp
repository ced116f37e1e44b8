#include "engine/render/Screen.h"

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

void Screen::ResetForTests() {
    state_.ResetCurrent();
}

const bool Screen::listed_ = state_.Register();

}  // namespace engine
