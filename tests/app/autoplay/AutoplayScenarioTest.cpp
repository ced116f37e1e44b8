// The autoplay bot on shipped levels, through the real binary: it must pass the milestones of a
// level in the order the level teaches them and leave through the portal within the time a
// level is meant to take.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/BinaryRun.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/levels/ShippedLevels.h"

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

// Level1 teaches the loop: the bot passes each step of it in order (mine, trade, build the igloo,
// upgrade, pay the camp) and walks through the portal, which takes it on to Level2 by way of
// Load with the counter raised.
TEST(AutoplayScenarioTest, Level1IsPlayedStepByStepIntoThePortal) {
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r = BinaryRun::Of({"--headless", "--autoplay", "--data-dir", data.path.string(),
                                       "--seconds", "600", "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(state);
    ASSERT_EQ(s["scenesLoaded"][1], "Level1");
    ASSERT_FALSE(s["autoplay"]["levels"].empty())
        << "the bot never left Level1: " << s["autoplay"].dump();
    const nlohmann::json& level = s["autoplay"]["levels"][0];
    EXPECT_EQ(level["scene"], "Level1");
    EXPECT_EQ(level["finished"], true);
    const nlohmann::json& ms = level["milestones"];
    double last = 0;
    for (const char* m :
         {"firstGems", "firstTrade", "iglooCompleted", "upgradeBought", "campPaid", "portal"}) {
        ASSERT_TRUE(ms.contains(m)) << m << " missing from " << ms.dump();
        EXPECT_GE(ms[m].get<double>(), last) << m << " came out of order in " << ms.dump();
        last = ms[m].get<double>();
    }
    const auto& loaded = s["scenesLoaded"];
    ASSERT_GE(loaded.size(), 4u) << loaded.dump();
    EXPECT_EQ(loaded[2], "Load");
    EXPECT_EQ(loaded[3], "Level2");
    EXPECT_EQ(s["settings"]["Level"], 2);
}

// The whole game from an empty data folder: the bot plays every level in turn, Level1 to the
// last, each in the time a level is meant to take, carrying its coins and upgrades on, and the
// last level's portal takes it back to Level1 with the stored counter one past the last.
TEST(AutoplayScenarioTest, FromAnEmptyFolderTheBotPlaysEveryLevelAndComesBackToLevel1) {
    const int count = static_cast<int>(game::test::ShippedLevels().size());
    ASSERT_GE(count, 1);
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r =
        BinaryRun::Of({"--headless", "--autoplay", "--data-dir", data.path.string(), "--seconds",
                       std::to_string((count + 1) * kLongestLevel), "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(state);
    const nlohmann::json& levels = s["autoplay"]["levels"];
    ASSERT_GE(levels.size(), size_t(count)) << r.out;
    int carried = 0;  // upgrade levels bought so far
    for (int i = 0; i < count; ++i) {
        const nlohmann::json& level = levels[i];
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level["level"], i + 1);
        EXPECT_EQ(level["scene"], "Level" + std::to_string(i + 1));
        EXPECT_TRUE(level["finished"].get<bool>());
        EXPECT_GE(level["seconds"].get<double>(), kShortestLevel);
        EXPECT_LE(level["seconds"].get<double>(), kLongestLevel);
        EXPECT_TRUE(level["milestones"].contains("campPaid"));
        int sum = 0;
        for (const auto& [name, lv] : level["upgrades"].items()) sum += lv.get<int>();
        EXPECT_GE(sum, carried) << "upgrades carry on from level to level";
        carried = sum;
        EXPECT_NE(r.out.find("autoplay: level " + std::to_string(i + 1) + ", scene Level" +
                             std::to_string(i + 1) + ", "),
                  std::string::npos);
    }
    EXPECT_GT(carried, 0);
    // Back in Level1 with the counter one past the last level.
    ASSERT_GT(levels.size(), size_t(count)) << s["autoplay"]["current"].dump();
    EXPECT_EQ(levels[size_t(count)]["level"], count + 1);
    EXPECT_EQ(levels[size_t(count)]["scene"], "Level1");
    const nlohmann::json& scenes = s["scenesLoaded"];
    std::vector<std::string> levelScenes;
    for (const auto& name : scenes)
        if (name.get<std::string>().rfind("Level", 0) == 0) levelScenes.push_back(name);
    ASSERT_GT(levelScenes.size(), size_t(count)) << scenes.dump();
    for (int i = 0; i <= count; ++i)
        EXPECT_EQ(levelScenes[size_t(i)], game::test::LevelName(i % count + 1));
}

// What a restart must bring back of a level: the wallet, the gems riding in the carts, what was
// paid into the igloo, the camp and every bridge, and the upgrade levels. The carts count as
// they settle: a gem still flying into them at the quit is saved as carried, so the restart's
// train holds the wallet's gems.
nlohmann::json Progress(const nlohmann::json& s, bool settled = false) {
    nlohmann::json p;
    p["wallet"] = s["wallet"];
    int carried = 0;
    for (const auto& cart : s.value("carts", nlohmann::json::array()))
        carried += cart["gems"].get<int>();
    if (settled)
        for (const auto& e : s["wallet"])
            if (e["type"] == "Gem") carried = e["n"].get<int>();
    p["carried"] = carried;
    for (const auto& f : s.value("facilities", nlohmann::json::array()))
        if (f["class"] == "Facility_Igloo" || f["class"] == "Facility_TentCamp" ||
            f["class"] == "BridgeBrick" || f["class"] == "BridgeBoard" ||
            f["class"] == "Facility_Bridge")
            p["paid"][f["path"].get<std::string>()] = f["paidCost"];
    for (const auto& u : s.value("upgrades", nlohmann::json::array()))
        p["upgrades"][u["name"].get<std::string>()] = u["level"];
    return p;
}

TEST(AutoplayScenarioTest, QuittingInLevel2AndStartingAgainKeepsTheProgressAndTheBotStillFinishes) {
    engine::test::TempFolder data;
    const std::vector<std::string> base = {
        "--headless", "--data-dir", data.path.string(), "--scene", "Level2", "--pref", "Level=2"};
    auto with = [&base](std::vector<std::string> more) {
        std::vector<std::string> args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Two stops at different moments: early on (igloo being paid) and later (bridges under way).
    for (const char* seconds : {"45", "100"}) {
        SCOPED_TRACE(std::string("stopped after ") + seconds + " s");
        const auto played = data / "played.json";
        BinaryRun r = BinaryRun::Of(
            with({"--autoplay", "--seconds", seconds, "--state-out", played.string()}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json before = ReadJson(played);
        ASSERT_TRUE(before["saveFileExists"].get<bool>()) << "quitting a level writes its save";

        // Started again with the same data folder: one frame shows what was restored.
        const auto restored = data / "restored.json";
        r = BinaryRun::Of(with({"--frames", "1", "--state-out", restored.string()}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Progress(ReadJson(restored)), Progress(before, true));
    }
    // And the bot takes it from there to the portal.
    const auto finished = data / "finished.json";
    const BinaryRun r =
        BinaryRun::Of(with({"--autoplay", "--seconds", std::to_string(kLongestLevel), "--state-out",
                            finished.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(finished);
    ASSERT_GE(s["autoplay"]["levels"].size(), 1u) << s["autoplay"]["current"].dump();
    EXPECT_EQ(s["autoplay"]["levels"][0]["scene"], "Level2");
    EXPECT_GE(s["settings"]["Level"].get<int>(), 3);
}

}  // namespace
}  // namespace app::test
