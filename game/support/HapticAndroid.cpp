#include "game/support/HapticAndroid.h"

#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SettingsKeys.h"

namespace game {

FM_REGISTER_COMPONENT(HapticAndroid);
// The manager holds the platform's view, which a new process looks up again.
FM_PROCESS_STATE("game/support HapticAndroid manager", &HapticAndroid::ResetForTests);

HapticAndroid::HapticFeedbackManager::HapticFeedbackManager()
    : HapticFeedbackConstantsKey(engine::HapticView::Constant("VIRTUAL_KEY")),
      playerView(engine::Haptics::View()) {
    if (!HapticFeedbackConstantsKey)
        engine::Log::Error("Haptics: the platform has no VIRTUAL_KEY feedback; pulses are off");
}

bool HapticAndroid::HapticFeedbackManager::Execute() {
    if (!playerView || !HapticFeedbackConstantsKey) return false;
    return playerView->PerformHapticFeedback(*HapticFeedbackConstantsKey);
}

bool HapticAndroid::HapticFeedback() {
    if (engine::Settings::GetInt(SettingsKeys::kToggleHaptic, SettingsKeys::kToggleHapticDefault) !=
        1)
        return false;
    if (!mHapticFeedbackManager) mHapticFeedbackManager = std::make_unique<HapticFeedbackManager>();
    return mHapticFeedbackManager->Execute();
}

}  // namespace game
