// The player's words for what reading the settings found: the whole file or the keys the
// player knows by a name of theirs; a key the game does not read tells nothing.
#include "game/persistence/SaveNotices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using Problem = engine::Settings::OpenReport::Problem;

TEST(SaveNoticesTest, ASettingsFileIsToldAsThePlayerKnowsIt) {
    struct Case {
        const char* name;
        engine::Settings::OpenReport report;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"a sound file", {}, {}},
        {"damaged, kept aside",
         {Problem::Damaged, "settings.json.bad-20250101-120000", {}, 0},
         {"Your settings could not be read and were reset; the old file is kept"}},
        {"unreadable, left in place",
         {Problem::Unreadable, {}, {}, 0},
         {"Your settings could not be read and were reset"}},
        {"one bad coin count",
         {Problem::None, "settings.json.bad-1", {"Coin"}, 0},
         {"A setting could not be read and was reset: coins"}},
        {"keys the player never sees",
         {Problem::None, "settings.json.bad-1", {"SaveScene", "Volume", "x"}, 30},
         {}},
        {"several, among others",
         {Problem::None, "settings.json.bad-1", {"Volume", "LevelSpeed", "Hints"}, 0},
         {"2 settings could not be read and were reset, such as mine speed upgrade"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveNotices::SettingsRead(c.report), c.told);
    }
}

// Every line a notice can be stays one short line.
TEST(SaveNoticesTest, EveryNoticeIsOneShortLine) {
    for (const std::string& line : SaveNotices::Longest()) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace game
