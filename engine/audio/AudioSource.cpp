/*
 * Checks that a one-shot can be heard, scales its volume and passes it to the current audio
 * device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"

namespace engine {

FM_REGISTER_COMPONENT(AudioSource);

void AudioSource::PlayOneShot(const AssetRef<SoundClip>& clip, float volumeScale,
                              AudioGroup group) {
    // Tested first because the message further down reads the clip's name through this data.
    if (!clip.data) {
        Log::Warning(
            "AudioSource " + GetObject().Path() + ": no sound clip to play" +
            (clip.name.empty() ? std::string() : " (\"" + clip.name + "\" is not loaded)"));
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource " + GetObject().Path() + " is disabled or hidden; \"" +
                     clip->clip.name + "\" not played");
        return;
    }
    // Only the component's own volume is capped at 1: volume 1.5 with scale 2 plays at 2, and a
    // negative scale gives 0.
    AudioDevice::Current().PlayOneShot(
        clip->clip, std::max(0.0f, std::clamp(volume, 0.0f, 1.0f) * volumeScale), group);
}

}  // namespace engine
