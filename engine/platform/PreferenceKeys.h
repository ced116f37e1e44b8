// PreferenceKeys: the stored settings that hold the player's own choices from the settings
// screen. The game writes them; the front end and the game read them (sound and its volumes,
// haptic feedback, guidance hints, fullscreen), so their names live here, below both. The
// switches are 1 for on and 0 for off; the volumes run from 0 to 100.
#pragma once

namespace engine {

struct PreferenceKeys {
    /// Sound on (default on): off mutes every sound, whatever the volumes.
    static constexpr const char* kSound = "ToggleSound";
    /// Volume of the game's sounds (all but the ambience), 0..100 (default 100).
    static constexpr const char* kSoundVolume = "SoundVolume";
    /// Volume of the ambience (the wind and the level's ambient clips), 0..100 (default 100).
    static constexpr const char* kAmbienceVolume = "AmbienceVolume";
    static constexpr int kVolumeMax = 100;
    /// Haptic feedback on (default on).
    static constexpr const char* kHaptic = "ToggleHaptic";
    /// The guidance marker and hints shown (default on).
    static constexpr const char* kHints = "Hints";
    /// The window full screen (default off).
    static constexpr const char* kFullscreen = "Fullscreen";
};

}  // namespace engine
