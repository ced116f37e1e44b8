/*
 * A pulse request passes the stored setting first, then makes or reuses the context's one manager,
 * whose cached view and constant decide whether the platform is called.
 */
#include "game/support/HapticAndroid.h"

#include <memory>

#include "engine/data/RegisterComponent.h"
#include "engine/platform/Context.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SettingsKeys.h"

namespace game {

FM_REGISTER_COMPONENT(HapticAndroid);

namespace {

struct Bridge {
    std::unique_ptr<HapticAndroid::HapticFeedbackManager> mHapticFeedbackManager;
};

// The manager holds the platform's view, which a new run looks up again.
constinit engine::ContextSlot<Bridge> bridge{"game/support HapticAndroid manager",
                                             engine::Context::Order::Above};
FM_CONTEXT_SLOT(bridge);

}  // namespace

const HapticAndroid::HapticFeedbackManager* HapticAndroid::Manager() {
    return bridge->mHapticFeedbackManager.get();
}

void HapticAndroid::ResetForTests() {
    bridge.ResetCurrent();
}

HapticAndroid::HapticFeedbackManager::HapticFeedbackManager()
    : HapticFeedbackConstantsKey(engine::HapticView::Constant("VIRTUAL_KEY")),
      playerView(engine::Haptics::View()) {
    // Logged at construction, so a kept manager reports a missing constant once, not per pulse; a
    // null view is not logged.
    if (!HapticFeedbackConstantsKey)
        engine::Log::Error("Haptics: the platform has no VIRTUAL_KEY feedback; pulses are off");
}

bool HapticAndroid::HapticFeedbackManager::Execute() {
    // Neither lookup is retried: a view or constant missing at construction makes every later
    // pulse of this manager return false.
    if (!playerView || !HapticFeedbackConstantsKey) return false;
    return playerView->PerformHapticFeedback(*HapticFeedbackConstantsKey);
}

bool HapticAndroid::HapticFeedback() {
    // Checked on every call, before the manager exists; any value but 1, such as 2, means off.
    if (engine::Settings::GetInt(SettingsKeys::kToggleHaptic, SettingsKeys::kToggleHapticDefault) !=
        1)
        return false;
    // A reference, so the manager made below stays in the context's slot.
    std::unique_ptr<HapticFeedbackManager>& manager = bridge->mHapticFeedbackManager;
    if (!manager) manager = std::make_unique<HapticFeedbackManager>();
    return manager->Execute();
}

}  // namespace game
