// Stored settings as the game reads them: each key clamped into its range (so a damaged file
// costs the same start as any other), with one warning line a run naming the key.
#include "game/persistence/StoredSettings.h"

#include <climits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "game/upgrades/Upgrades.h"

namespace game {
namespace {

using ::testing::HasSubstr;

class StoredSettingsTest : public ::testing::Test {};

// Each case stores one value outside its key's range and expects the end it overshot:
// LevelCapacity 9 comes back as Upgrades::kCapacityLevels, LevelStrength -3 as 0. Level starts at
// 1, so even 0 lies below its range.
TEST_F(StoredSettingsTest, ValuesOutsideTheirRangeAreReadAsItsNearestEnd) {
    struct Case {
        const char* key;
        int stored;
        int read;
    };
    const Case cases[] = {
        {"LevelSpeed", INT_MAX, Upgrades::kSpeedLevels},
        {"LevelSpeed", 1000000, Upgrades::kSpeedLevels},
        {"LevelStrength", -3, 0},
        {"LevelCapacity", 9, Upgrades::kCapacityLevels},
        {"LevelCount", INT_MIN, 0},
        {"LevelPrice", 10, Upgrades::kPriceLevels},
        {"Level", -5, 1},
        {"Level", 0, 1},
        {"Coin", -100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // The count of one line below needs an empty log. LevelSpeed and Level also come twice,
        // and must warn both times, so the once-only memory may not outlast this Clear and the
        // SetInt after it.
        engine::Log::Clear();
        engine::Settings::SetInt(c.key, c.stored);
        EXPECT_EQ(StoredSettings::Read(c.key, 0), c.read);
        // The second read gives the same result and must add no line, which is what proves the
        // warning is not repeated.
        EXPECT_EQ(StoredSettings::Read(c.key, 0), c.read);
        ASSERT_EQ(engine::Log::Lines().size(), 1u) << "one warning, then quiet";
        EXPECT_THAT(engine::Log::Lines()[0], HasSubstr(std::string("Stored setting ") + c.key));
    }
}

TEST_F(StoredSettingsTest, ValuesInRangeAndUnknownKeysAreReadAsStored) {
    engine::Settings::SetInt("LevelSpeed", Upgrades::kSpeedLevels);
    // The largest int passes unclamped and without a warning, so for Level only the low end cuts
    // anything.
    engine::Settings::SetInt("Level", INT_MAX);
    engine::Settings::SetInt("ToggleHaptic", 7);
    EXPECT_EQ(StoredSettings::Read("LevelSpeed", 0), Upgrades::kSpeedLevels);
    EXPECT_EQ(StoredSettings::Read("Level", 1), INT_MAX);
    EXPECT_EQ(StoredSettings::Read("ToggleHaptic", 1), 7);
    EXPECT_EQ(StoredSettings::Read("Coin", 0), 0) << "the default when absent";
    EXPECT_THAT(engine::Log::Lines(), ::testing::IsEmpty());
}

TEST_F(StoredSettingsTest, EachRangeEndsAtItsCostTable) {
    Upgrades u;  // the tables themselves, as the component fills them
    // The upper end is itself a valid level, hence the table's size and not its last index: a
    // table of 3 entries would allow levels 0 to 3.
    EXPECT_EQ(StoredSettings::RangeOf("LevelSpeed")->hi, int(u.costSpeed.size()));
    EXPECT_EQ(StoredSettings::RangeOf("LevelStrength")->hi, int(u.costStrength.size()));
    EXPECT_EQ(StoredSettings::RangeOf("LevelCapacity")->hi, int(u.costCapacity.size()));
    EXPECT_EQ(StoredSettings::RangeOf("LevelCount")->hi, int(u.costCount.size()));
    EXPECT_EQ(StoredSettings::RangeOf("LevelPrice")->hi, int(u.costPrice.size()));
    EXPECT_FALSE(StoredSettings::RangeOf("Sound"));
}

}  // namespace
}  // namespace game
