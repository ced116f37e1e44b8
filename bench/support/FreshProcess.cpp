/*
 * Puts the process back to its starting state, then silences the log and installs devices that do
 * nothing.
 */
#include "bench/support/FreshProcess.h"

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace bench {

namespace {

struct SilentAudio : engine::AudioDevice {
    void PlayOneShot(const engine::AudioClip&, float, engine::AudioGroup) override {}
    void SetMix(const engine::AudioMix&) override {}
};

struct SilentHaptics : engine::HapticView, engine::HapticStylePlugin {
    bool PerformHapticFeedback(int) override { return true; }
    void Impact(ImpactStyle) override {}
    void Notification(NotificationStyle) override {}
};

// They have static storage because the engine is handed their addresses.
SilentAudio audio;
SilentHaptics haptics;

}  // namespace

void FreshProcess() {
    engine::ProcessState::Reset();
    engine::Log::SetStderr(false);
    // This also replaces a BenchData's own audio device, whose destructor calls here before that
    // member dies.
    engine::AudioDevice::SetCurrent(&audio);
    engine::Haptics::SetView(&haptics);
    engine::Haptics::SetPlugin(&haptics);
}

}  // namespace bench
