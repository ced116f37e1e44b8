// Utils: haptic requests. Each goes to both back ends at once: the style plug-in by name, and
// a run of system pulses on a task, so the pulses outlive the object that asked for them.
#include "engine/platform/Haptics.h"
#include "game/core/Utils.h"
#include "game/support/CoTask.h"
#include "game/support/HapticAndroid.h"

namespace game {

using Style = engine::HapticStylePlugin;

void Utils::HapticImpact(int type) {
    static constexpr Style::ImpactStyle kStyles[] = {Style::ImpactStyle::Light,
                                                     Style::ImpactStyle::Medium,
                                                     Style::ImpactStyle::Heavy};
    if (type < 0 || type > 2) return;
    engine::Haptics::Plugin().Impact(kStyles[type]);
    StartPulses(type + 1);
}

void Utils::HapticNotification(int type) {
    static constexpr Style::NotificationStyle kStyles[] = {Style::NotificationStyle::Success,
                                                           Style::NotificationStyle::Warning,
                                                           Style::NotificationStyle::Error};
    if (type < 0 || type > 2) return;
    engine::Haptics::Plugin().Notification(kStyles[type]);
    StartPulses(type + 1);
}

void Utils::StartPulses(int n) {
    // The runner keeps the task alive; nobody needs the handle.
    [[maybe_unused]] CoTask pulses(AndroidImpactCoroutine(n), true);
}

engine::Routine Utils::AndroidImpactCoroutine(int n) {
    for (int i = 0; i < n; ++i) {
        HapticAndroid::HapticFeedback();
        co_yield engine::Wait::Seconds(0.1f);
    }
}

}  // namespace game
