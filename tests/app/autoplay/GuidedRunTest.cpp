// The guidance leads through the levels: a bot that does nothing but follow the guidance marker
// (`--autoplay=guide`) plays Level1 into its portal and then Level2, each no slower than it did
// before the guidance planned its trips; one that follows it as a newcomer would
// (`--autoplay=newcomer`: late, slower, stopping at a ring's edge, round other rings) plays every
// level from an empty folder, Level1 within ten minutes and each within fifteen, never stalled
// for twenty seconds; and the normal bot's long runs of every level, at 16:9 and at 4:3, never see
// the player leave the screen.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/BinaryRun.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/levels/ShippedLevels.h"

namespace app::test {
namespace {

constexpr double kLongestLevel = 900;  // 15 simulated minutes
constexpr double kNewcomerLevel1 = 600;
constexpr double kLongestStall = 20;
// The guided bot's times before the guidance planned its trips (291.7 s and 303.4 s).
constexpr double kGuidedBefore[] = {292, 304};

// A state file that is absent, empty or malformed makes parse throw, which fails the test, so
// callers assert the exit code first to get the program's own error output.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(GuidedRunTest, FollowingTheGuidanceFinishesLevel1AndLevel2) {
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r = BinaryRun::Of(
        {"--headless", "--autoplay=guide", "--data-dir", data.path.string(), "--seconds",
         std::to_string(2 * kLongestLevel), "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(state);
    const nlohmann::json& bot = s["autoplay"];
    EXPECT_EQ(bot["mode"], "guide");
    ASSERT_GE(bot["levels"].size(), 2u) << bot.dump();
    for (int i = 0; i < 2; ++i) {
        const nlohmann::json& level = bot["levels"][i];
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level["scene"], "Level" + std::to_string(i + 1));
        EXPECT_TRUE(level["finished"].get<bool>()) << "through the portal";
        EXPECT_LE(level["seconds"].get<double>(), kGuidedBefore[i]);
        for (const char* step :
             {"Mine", "Trade", "PayIgloo", "BuyUpgrade", "PayCamp", "EnterPortal"})
            EXPECT_TRUE(level["arrived"].contains(step) || std::string(step) == "EnterPortal")
                << step;
        EXPECT_TRUE(level["steps"].contains("EnterPortal"));
    }
    EXPECT_TRUE(bot["levels"][1]["arrived"].contains("BuildBridge"))
        << "Level2's camp lies over the bridges";
    EXPECT_GT(bot["clicks"].get<int>(), 0) << "it bought upgrades through the ringed buttons";
    EXPECT_NE(r.out.find("autoplay: level 1, scene Level1, "), std::string::npos) << r.out;
    EXPECT_EQ(s["camera"]["playerOutside"], 0);
}

TEST(GuidedRunTest, ANewcomerFinishesEveryLevelInTimeWithoutALongStall) {
    const size_t count = game::test::ShippedLevels().size();
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r = BinaryRun::Of(
        {"--headless", "--autoplay=newcomer", "--data-dir", data.path.string(), "--seconds",
         std::to_string(double(count) * kLongestLevel), "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json bot = ReadJson(state)["autoplay"];
    EXPECT_EQ(bot["mode"], "newcomer");
    ASSERT_GE(bot["levels"].size(), count) << r.out;
    for (size_t i = 0; i < count; ++i) {
        const nlohmann::json& level = bot["levels"][i];
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level["scene"], "Level" + std::to_string(i + 1));
        EXPECT_TRUE(level["finished"].get<bool>());
        EXPECT_LE(level["seconds"].get<double>(), i == 0 ? kNewcomerLevel1 : kLongestLevel);
        for (const nlohmann::json& stall : level["stalls"])
            EXPECT_LE(stall["seconds"].get<double>(), kLongestStall);
    }
    EXPECT_GT(bot["clicks"].get<int>(), 0) << "it bought the upgrades the guidance rang";
    EXPECT_NE(r.out.find("autoplay: level 1, scene Level1, "), std::string::npos) << r.out;
}

TEST(GuidedRunTest, ANewcomerWithoutGuidanceStallsWhereItStands) {
    // Hints off: no marker to follow, so it stands at the start, and says so.
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r =
        BinaryRun::Of({"--headless", "--autoplay=newcomer", "--data-dir", data.path.string(),
                       "--pref", "Hints=0", "--seconds", "40", "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json level = ReadJson(state)["autoplay"]["current"];
    ASSERT_EQ(level["stalls"].size(), 1u) << level.dump();
    const nlohmann::json& stall = level["stalls"][0];
    EXPECT_GT(stall["seconds"].get<double>(), 30);
    EXPECT_LT(stall["at"].get<double>(), 5);
    EXPECT_EQ(stall["step"], "None");
    EXPECT_NE(r.out.find("1 stall over 10.0 s, longest "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(in progress)"), std::string::npos) << r.out;
}

TEST(GuidedRunTest, TheNoteALevelShowedIsKeptForTheNextLaunch) {
    engine::test::TempFolder data;
    const BinaryRun r = BinaryRun::Of(
        {"--headless", "--data-dir", data.path.string(), "--scene", "Level1", "--seconds", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json settings = ReadJson(data / "settings.json");
    EXPECT_EQ(settings.value("NotesLevel1", 0), 1) << settings.dump() << " (committed at the quit)";
}

struct View {
    int level;
    const char* resolution;
};

class PlayerInViewTest : public ::testing::TestWithParam<View> {};

TEST_P(PlayerInViewTest, TheBotsFiveMinutesNeverSeeThePlayerLeaveTheScreen) {
    const View v = GetParam();
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const std::string n = std::to_string(v.level);
    const std::string scene = game::test::LevelName(v.level);
    std::string pref = "Level=";  // appended: GCC 12 warns falsely on "a" + s
    pref += n;
    const BinaryRun r = BinaryRun::Of(
        {"--headless", "--autoplay", "--data-dir", data.path.string(), "--scene", scene, "--pref",
         pref, "--seconds", "300", "--resolution", v.resolution, "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json camera = ReadJson(state)["camera"];
    EXPECT_GT(camera["framesChecked"].get<int>(), 8000) << "the player was shown nearly all along";
    EXPECT_EQ(camera["playerOutside"], 0) << camera.dump();
}

// Every shipped level at 16:9 and at 4:3.
std::vector<View> ViewsOfEveryLevel() {
    std::vector<View> out;
    for (int level : game::test::ShippedLevels())
        for (const char* resolution : {"1280x720", "1024x768"}) out.push_back({level, resolution});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryLevel, PlayerInViewTest, ::testing::ValuesIn(ViewsOfEveryLevel()), [](const auto& info) {
        std::string name = "Level";
        name.append(std::to_string(info.param.level)).append("At").append(info.param.resolution);
        return name;
    });

}  // namespace
}  // namespace app::test
