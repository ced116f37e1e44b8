#include "frontend/GamepadHaptics.h"

#include <SDL.h>

namespace frontend {

bool GamepadHaptics::PerformHapticFeedback(int /*feedbackConstant*/) {
    if (!pad_) return false;
    // Low and high frequency motors: a short, crisp tick rather than a long buzz.
    if (SDL_GameControllerRumble(pad_, 0x4000, 0xB000, 45) != 0) return false;
    ++pulses_;
    return true;
}

}  // namespace frontend
