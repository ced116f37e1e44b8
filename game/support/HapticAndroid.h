// HapticAndroid: the system-pulse side of haptic feedback. One pulse plays the platform's
// "VIRTUAL_KEY" feedback on the player view, and only while the stored setting ToggleHaptic
// is 1. The view and the constant are looked up once, at the first pulse allowed.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/platform/Haptics.h"

namespace game {

class HapticAndroid : public engine::Component {
  public:
    /// The resolved platform constant and player view.
    class HapticFeedbackManager {
      public:
        /// Reads the "VIRTUAL_KEY" constant and takes the platform's player view.
        HapticFeedbackManager();
        /// One pulse on the player view; false when the platform has no view or refused it.
        bool Execute();

      private:
        std::optional<int> HapticFeedbackConstantsKey;
        engine::HapticView* playerView = nullptr;  // the platform's, installed for the run
    };

    /// The manager, made at the first pulse the setting allows and kept for the run (in the
    /// context in use); nullptr before.
    static const HapticFeedbackManager* Manager();

    /// One pulse: false without touching the platform unless stored ToggleHaptic (default 1)
    /// is 1.
    static bool HapticFeedback();

    /// Forgets the manager, so the next pulse resolves the current platform view again.
    static void ResetForTests();
};

}  // namespace game
