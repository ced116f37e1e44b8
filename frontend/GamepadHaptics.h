// GamepadHaptics: haptic feedback on the desktop. Each system pulse of the game is a short
// rumble of the connected gamepad; the style plug-in stays quiet, as it does on the platform
// whose pulses we play. The stored setting ToggleHaptic is honoured by the game before a pulse
// gets here.
#pragma once

#include "engine/platform/Haptics.h"

struct _SDL_GameController;

namespace frontend {

class GamepadHaptics : public engine::HapticView, public engine::HapticStylePlugin {
  public:
    /// The pad that rumbles (nullptr: none connected, pulses are refused).
    void SetPad(_SDL_GameController* pad) { pad_ = pad; }
    /// A 45 ms rumble; false when no pad is connected or it cannot rumble.
    bool PerformHapticFeedback(int feedbackConstant) override;
    void Impact(ImpactStyle) override {}
    void Notification(NotificationStyle) override {}
    int Pulses() const { return pulses_; }

  private:
    _SDL_GameController* pad_ = nullptr;
    int pulses_ = 0;
};

}  // namespace frontend
