/*
 * Reads integer settings through a table of allowed ranges. Read fetches the value, looks up its
 * key's range and clamps what lies outside, telling both the log and the screen. The stored value
 * itself is not rewritten, so a later read clamps it again.
 */
#include "game/persistence/StoredSettings.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/platform/PreferenceKeys.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SaveNotices.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/Notices.h"
#include "game/upgrades/Upgrades.h"

namespace game {

std::string StoredSettings::Range::Text() const {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

std::optional<StoredSettings::Range> StoredSettings::RangeOf(std::string_view key) {
    // Upper ends come from the upgrade constants, so a changed level count moves the limit with
    // it.
    static const std::pair<std::string_view, Range> kRanges[] = {
        {SettingsKeys::kLevel, {1, INT_MAX}},
        {SettingsKeys::kCoin, {0, INT_MAX}},
        {SettingsKeys::kLevelSpeed, {0, Upgrades::kSpeedLevels}},
        {SettingsKeys::kLevelStrength, {0, Upgrades::kStrengthLevels}},
        {SettingsKeys::kLevelCapacity, {0, Upgrades::kCapacityLevels}},
        {SettingsKeys::kLevelCount, {0, Upgrades::kCountLevels}},
        {SettingsKeys::kLevelPrice, {0, Upgrades::kPriceLevels}},
        {engine::PreferenceKeys::kSoundVolume, {0, engine::PreferenceKeys::kVolumeMax}},
        {engine::PreferenceKeys::kAmbienceVolume, {0, engine::PreferenceKeys::kVolumeMax}},
    };
    for (const auto& [name, range] : kRanges)
        if (name == key) return range;
    return std::nullopt;
}

int StoredSettings::Read(std::string_view key, int defaultValue) {
    const int stored = engine::Settings::GetInt(key, defaultValue);
    const std::optional<Range> range = RangeOf(key);
    // A key without a range passes through unchecked. The default is checked like a stored value,
    // so it should lie within the range.
    if (!range || range->Contains(stored)) return stored;
    const int used = std::clamp(stored, range->lo, range->hi);
    const std::string k(key);
    // The value is part of the topic: Level=-5 is read as 1 and told once, while a different bad
    // value of Level counts as a new topic.
    const std::string topic = "stored setting " + k + "=" + std::to_string(stored);
    engine::Log::WarningOnce(topic, "Stored setting " + k + " = " + std::to_string(stored) +
                                        " is outside " + range->Text() + "; using " +
                                        std::to_string(used));
    Notices::ShowOnce(topic, SaveNotices::OutOfRange(key, used));
    return used;
}

}  // namespace game
