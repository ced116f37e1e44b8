#include "engine/render/Screen.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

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

void Screen::ResetForTests() {
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
}

FM_PROCESS_STATE("engine/render Screen", &Screen::ResetForTests, ProcessState::Order::Engine);

}  // namespace engine
