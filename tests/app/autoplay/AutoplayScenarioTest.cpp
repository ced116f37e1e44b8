// The autoplay bot on shipped levels, through the real binary: it must pass the milestones of a
// level in the order the level teaches them and leave through the portal within the time a
// level is meant to take.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/BinaryRun.h"
#include "tests/engine/platform/TempFolder.h"

namespace app::test {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Balance: a level takes the bot between 3 and 15 simulated minutes.
constexpr double kShortestLevel = 180;
constexpr double kLongestLevel = 900;

TEST(AutoplayScenarioTest, Level2IsPlayedMilestoneByMilestoneIntoThePortal) {
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r =
        BinaryRun::Of({"--headless", "--autoplay", "--data-dir", data.path.string(), "--scene",
                       "Level2", "--pref", "Level=2", "--seconds", std::to_string(kLongestLevel),
                       "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(state);
    const nlohmann::json& bot = s["autoplay"];
    ASSERT_GE(bot["levels"].size(), 1u)
        << "the bot never left Level2; it ended in " << bot["current"].dump();
    const nlohmann::json& level = bot["levels"][0];
    EXPECT_EQ(level["scene"], "Level2");
    EXPECT_EQ(level["level"], 2);
    EXPECT_TRUE(level["finished"].get<bool>());
    EXPECT_NE(r.out.find("autoplay: level 2, scene Level2, "), std::string::npos) << r.out;

    // The loop the level teaches, in order.
    const char* order[] = {"firstGems",     "firstTrade", "iglooCompleted",
                           "upgradeBought", "campPaid",   "portal"};
    const nlohmann::json& ms = level["milestones"];
    double last = 0;
    for (const char* m : order) {
        ASSERT_TRUE(ms.contains(m)) << m << " missing from " << ms.dump();
        EXPECT_GE(ms[m].get<double>(), last) << m << " came out of order in " << ms.dump();
        last = ms[m].get<double>();
    }
    EXPECT_TRUE(ms.contains("bridgeBuilt")) << "the camp lies beyond the bridges";
    EXPECT_GE(level["seconds"].get<double>(), kShortestLevel);
    EXPECT_LE(level["seconds"].get<double>(), kLongestLevel);
    EXPECT_GE(level["upgrades"]["speed"].get<int>() + level["upgrades"]["capacity"].get<int>() +
                  level["upgrades"]["count"].get<int>(),
              1);

    // The portal's level change: the counter rose and the next level scene was entered (the run
    // goes on playing it).
    EXPECT_GE(s["settings"]["Level"].get<int>(), 3);
    const nlohmann::json& scenes = s["scenesLoaded"];
    ASSERT_GE(scenes.size(), 3u) << scenes.dump();
    EXPECT_EQ(scenes[0], "Level2");
    EXPECT_EQ(scenes[1], "Load");
    EXPECT_EQ(scenes[2], "Level3");
}

}  // namespace
}  // namespace app::test
