// VibrationHaptics: haptic feedback in the browser. Each system pulse of the game is a short
// vibration through the Vibration API where the browser has one (phones; desktops have none and
// refuse); the style plug-in stays quiet, as on the desktop. The stored setting ToggleHaptic is
// honoured by the game before a pulse gets here.
#pragma once

#include "engine/platform/Haptics.h"

namespace frontend {

class VibrationHaptics : public engine::HapticView, public engine::HapticStylePlugin {
  public:
    /// Length of one pulse: a crisp tick rather than a buzz.
    static constexpr int kPulseMs = 25;
    /// A kPulseMs vibration; false when the browser has no Vibration API or refused it.
    bool PerformHapticFeedback(int feedbackConstant) override;
    void Impact(ImpactStyle) override {}
    void Notification(NotificationStyle) override {}
};

}  // namespace frontend
