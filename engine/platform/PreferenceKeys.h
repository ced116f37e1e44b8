// PreferenceKeys: the stored settings that hold the player's own choices from the pause menu.
// The front end writes them; the front end and the game read them (sound, haptic feedback,
// guidance hints, fullscreen), so their names live here, below both. 1 is on, 0 off.
#pragma once

namespace engine {

struct PreferenceKeys {
    /// Sound on (default on).
    static constexpr const char* kSound = "ToggleSound";
    /// Haptic feedback on (default on).
    static constexpr const char* kHaptic = "ToggleHaptic";
    /// The guidance marker and hints shown (default on).
    static constexpr const char* kHints = "Hints";
    /// The window full screen (default off).
    static constexpr const char* kFullscreen = "Fullscreen";
};

}  // namespace engine
