// AudioSettings: the player's stored sound choices (PreferenceKeys: the mute switch and the two
// volumes) as the mixer takes them. The settings screen stores a change and applies it; the
// front end applies them once its device is installed.
#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSettings {
  public:
    /// The stored choices: each volume read as 0..100 (a value outside is taken as the nearest
    /// end) and turned into 0..1; muted unless "ToggleSound" is 1.
    static AudioMix Stored();
    /// Hands Stored() to the current audio device.
    static void Apply();
};

}  // namespace engine
