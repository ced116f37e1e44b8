// The bots' per-level records: a level ends when a scene loads after the counter rose, and a
// run of thousands of levels keeps only the newest records (each line was written already).
#include "app/autoplay/LevelTally.h"

#include <sstream>

#include <gtest/gtest.h>

namespace app::autoplay {
namespace {

struct Record {
    int level = 0;
    std::string scene;
    double start = 0;
    double seconds = 0;
    bool finished = false;
    std::string Line() const { return "level " + std::to_string(level); }
    nlohmann::json Json() const { return {{"level", level}}; }
};

TEST(LevelTallyTest, ALongRunKeepsTheNewestLevelsAndCountsTheRest) {
    std::ostringstream out;
    LevelTally<Record> tally(out);
    const int levels = static_cast<int>(LevelTally<Record>::kKeptLevels) + 3;
    for (int level = 1; level <= levels + 1; ++level) {
        engine::Settings::SetInt(game::SettingsKeys::kLevel, level);
        tally.SceneLoaded("Load", level, [](Record&, double) {});
        tally.SceneLoaded("Level" + std::to_string((level - 1) % 5 + 1), level,
                          [](Record&, double) {});
    }
    const std::vector<Record> kept = tally.Levels();
    ASSERT_EQ(kept.size(), LevelTally<Record>::kKeptLevels);
    EXPECT_EQ(tally.LevelsDropped(), 3u);
    EXPECT_EQ(kept.front().level, 4);
    EXPECT_EQ(kept.back().level, levels);
    EXPECT_TRUE(kept.back().finished);
    EXPECT_EQ(tally.LevelsJson().size(), kept.size());
    EXPECT_EQ(tally.Current().level, levels + 1);
    // Every finished level still wrote its line.
    int lines = 0;
    for (char c : out.str()) lines += c == '\n';
    EXPECT_EQ(lines, levels);
}

}  // namespace
}  // namespace app::autoplay
