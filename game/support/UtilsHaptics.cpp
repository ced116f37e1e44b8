// Utils: haptic requests. Each goes to both back ends at once: the style plug-in by name, and
// a run of system pulses on the task runner, so the pulses outlive the object that asked for
// them. Requests come with every payment step: a pulse run is a bare sequence on the runner
// (its frame from the routine pool), with no task handle, so a request allocates nothing.
#include "engine/platform/Haptics.h"
#include "game/core/Utils.h"
#include "game/support/HapticAndroid.h"
#include "game/support/TaskManager.h"

namespace game {

using Style = engine::HapticStylePlugin;

void Utils::HapticImpact(int type) {
    static constexpr Style::ImpactStyle kStyles[] = {
        Style::ImpactStyle::Light, Style::ImpactStyle::Medium, Style::ImpactStyle::Heavy};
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
    // Nobody stops, pauses or waits for a pulse run, so it needs no task state; it runs on the
    // runner as a task would, ending with the runner's scene.
    if (TaskManager* runner = TaskManager::Runner(true))
        runner->StartCoroutine(AndroidImpactCoroutine(n));
}

engine::Routine Utils::AndroidImpactCoroutine(int n) {
    // A task's first step comes a frame after its start: the same here.
    co_yield engine::Wait::NextFrame();
    for (int i = 0; i < n; ++i) {
        HapticAndroid::HapticFeedback();
        co_yield engine::Wait::Seconds(0.1f);
    }
}

}  // namespace game
