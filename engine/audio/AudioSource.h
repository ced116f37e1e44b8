// AudioSource: the component sounds are played through, as one-shots on the installed
// AudioDevice (recorded headless). Its volume scales every one-shot.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/data/Assets.h"

namespace engine {

class AudioSource : public Component {
  public:
    /// 0..1 (values outside are clamped when playing).
    float volume = 1;

    template <class B>
    static void Reflect(B& b) {
        b.Field("volume", &AudioSource::volume);
    }

    /// Plays `clip` once at volume x volumeScale (the scale may exceed 1) in `group`. A missing
    /// clip, or a source that is disabled or hidden, plays nothing and writes one log line.
    void PlayOneShot(const AssetRef<SoundClip>& clip, float volumeScale = 1,
                     AudioGroup group = AudioGroup::Sound);
};

}  // namespace engine
