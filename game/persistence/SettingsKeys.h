// SettingsKeys: every stored-settings key the game uses, with the value a read falls back to.
// Level, coins and upgrade levels carry over from level to level; the save file does not.
#pragma once

#include <string_view>

#include "engine/platform/PreferenceKeys.h"

namespace game {

struct SettingsKeys {
    /// Level counter: 1 for the first level, one more per portal passage, never lowered.
    static constexpr std::string_view kLevel = "Level";
    static constexpr int kLevelDefault = 1;
    /// The player's coins; wins over the coin count in the save file.
    static constexpr std::string_view kCoin = "Coin";
    /// Upgrade levels (0 when never bought).
    static constexpr std::string_view kLevelSpeed = "LevelSpeed";
    static constexpr std::string_view kLevelStrength = "LevelStrength";
    static constexpr std::string_view kLevelCapacity = "LevelCapacity";
    static constexpr std::string_view kLevelCount = "LevelCount";
    static constexpr std::string_view kLevelPrice = "LevelPrice";
    /// The scene the save file belongs to (SaveFile::SceneMark), committed with every save.
    static constexpr std::string_view kSaveScene = "SaveScene";
    /// Haptic feedback is given only while this is 1.
    static constexpr std::string_view kToggleHaptic = engine::PreferenceKeys::kHaptic;
    static constexpr int kToggleHapticDefault = 1;
};

}  // namespace game
