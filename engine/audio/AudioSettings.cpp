/*
 * Reads the stored sound choices afresh on each call and hands them to the current device as one
 * mix.
 */
#include "engine/audio/AudioSettings.h"

#include <algorithm>

#include "engine/platform/PreferenceKeys.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
float Volume(const char* key) {
    // An unset volume means full. Clamping comes before the division, so 130 gives 1 and -5 gives
    // 0.
    const int stored = Settings::GetInt(key, PreferenceKeys::kVolumeMax);
    return float(std::clamp(stored, 0, PreferenceKeys::kVolumeMax)) /
           float(PreferenceKeys::kVolumeMax);
}
}  // namespace

AudioMix AudioSettings::Stored() {
    AudioMix mix;
    mix.sound = Volume(PreferenceKeys::kSoundVolume);
    mix.ambience = Volume(PreferenceKeys::kAmbienceVolume);
    mix.muted = Settings::GetInt(PreferenceKeys::kSound, 1) != 1;
    return mix;
}

void AudioSettings::Apply() {
    AudioDevice::Current().SetMix(Stored());
}

}  // namespace engine
