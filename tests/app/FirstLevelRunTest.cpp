// The shipped Load and Level1 scenes, run through the real binary the way a player's first start
// goes: Load hands over to Level1, the level label follows the stored counter, "space" freezes
// and releases game time, "r" restarts the level.
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/AppTestSupport.h"
#include "tests/app/BinaryRun.h"
#include "tests/game/levels/ShippedLevels.h"

namespace app::test {
namespace {

// Throws if the file is missing or is not whole JSON, which is why the tests assert the exit code
// before they call it.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// No --scene and an empty data folder: the run starts at Load with nothing stored, and five frames
// are enough to reach Level1.
TEST(FirstLevelRunTest, LoadLandsInLevel1WithWalletDashboardAndLabel) {
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r = BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--frames",
                                       "5", "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(state);
    EXPECT_EQ(s["scenesLoaded"], nlohmann::json::array({"Load", "Level1"}));
    EXPECT_EQ(s["scene"], "Level1");
    EXPECT_EQ(s["levelLabel"], "Level - 1");
    // The size is asserted, not just expected, because s is const and indexing a const array past
    // its end is undefined.
    ASSERT_EQ(s["wallet"].size(), 2u);
    EXPECT_EQ(s["wallet"][0]["type"], "Coin");
    EXPECT_EQ(s["wallet"][1]["type"], "Gem");
    ASSERT_EQ(s["dashboard"].size(), 2u);
    for (const auto& entry : s["dashboard"]) EXPECT_EQ(entry["text"], "0");
}

TEST(FirstLevelRunTest, StoredCounterBeyondTheRangeStillPlaysLevel1WithItsOwnLabel) {
    // Taken from the list of shipped levels, so it stays one past the end when levels are added.
    // With 10 levels it would be 11: Level1 is played under the label "Level - 11".
    const int beyond = static_cast<int>(game::test::ShippedLevels().size()) + 1;
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const BinaryRun r =
        BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--frames", "5", "--pref",
                       "Level=" + std::to_string(beyond), "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(state);
    EXPECT_EQ(s["scene"], "Level1");
    EXPECT_EQ(s["levelLabel"], "Level - " + std::to_string(beyond));
    // The stored counter is left as it was, not pulled back into the range.
    EXPECT_EQ(s["settings"]["Level"], beyond);
}

TEST(FirstLevelRunTest, SpaceFreezesGameTimeAndReleasesItAndRReloads) {
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const auto input = data / "in.jsonl";
    {
        // The block around f closes and flushes the file before the separate process reads it.
        std::ofstream f(input);
        f << R"({"t": 0.5, "key": "space"})"
             "\n"
          << R"({"t": 1.5, "key": "space"})"
             "\n"
          << R"({"t": 1.7, "key": "r"})"
             "\n";
    }
    const BinaryRun r =
        BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--seconds", "2", "--input",
                       input.string(), "--state-out", state.string(), "--debug"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(state);
    // Game time runs from 0 to 0.5 and from 1.5 to 2.0, so it ends near 1.0 while unscaled time
    // reaches 2.0. The restart at 1.7 does not set it back; otherwise it would end near 0.3.
    EXPECT_NEAR(s["unscaledTime"].get<double>(), 2.0, 1e-3);
    // One second of the two was frozen.
    EXPECT_NEAR(s["time"].get<double>(), 1.0, 0.05);
    EXPECT_EQ(s["timeScale"], 1.0);
    // The second Level1 is the reload made by "r".
    EXPECT_EQ(s["scenesLoaded"], nlohmann::json::array({"Load", "Level1", "Level1"}));
    EXPECT_EQ(s["scene"], "Level1");
}

// A player's run: Escape opens the settings screen (the summary says so) and the game's clock
// stands while it is open; its Quit ends the run as closing the window does.
TEST(FirstLevelRunTest, TheSettingsScreenFreezesTheRunAndItsQuitEndsIt) {
    engine::test::TempFolder data;
    const auto state = data / "s.json";
    const auto input = data / "in.jsonl";
    // Input times follow unscaled time: the click at 1.0 still arrives although the game clock has
    // stood at 0.5 since Escape.
    engine::test::TempFolder::WriteText(
        input,
        "{\"t\": 0.5, \"key\": \"escape\"}\n"
        "{\"t\": 1.0, \"click\": \"Canvas/Settings/Frame/Panel/General/SoundVolume/Down\"}\n");
    BinaryRun r = BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--seconds", "2",
                                 "--input", input.string(), "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json s = ReadJson(state);
    EXPECT_NEAR(s["time"].get<double>(), 0.5, 0.05) << "frozen from the moment it opened";
    EXPECT_EQ(s["settingsScreen"]["open"], true);
    // One click on Down must show in three places: on the screen, in the stored settings and in
    // the audio mix.
    EXPECT_EQ(s["settingsScreen"]["soundVolume"], 90);
    EXPECT_EQ(s["settings"]["SoundVolume"], 90);
    // The f matters in this exact comparison: 0.9f widened to double is about 0.89999998, which
    // does not equal the double 0.9.
    EXPECT_EQ(s["audioMix"]["sound"].get<double>(), 0.9f);
    EXPECT_EQ(s["debugTools"]["on"], false);
    EXPECT_EQ(s["debugTools"]["shown"], nlohmann::json::array()) << "no debug toggle on screen";
    EXPECT_EQ(s["settingsScreen"]["controls"].size(), 13u)
        << "the shade, the tab, 7 rows, 4 volume buttons";
    EXPECT_EQ(s["settingsScreen"]["rows"].front(), "Resume");

    // The second run reuses the data folder and both file paths, so it replaces the first run's
    // input and summary. It opens the screen with the gamepad's start button in place of Escape.
    engine::test::TempFolder::WriteText(
        input,
        "{\"t\": 0.5, \"key\": \"gamepad start\"}\n"
        "{\"t\": 1.0, \"click\": \"Canvas/Settings/Frame/Panel/General/Quit\"}\n");
    r = BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--seconds", "5", "--input",
                       input.string(), "--state-out", state.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    s = ReadJson(state);
    // The click comes at 1.0 and the limit is 5 seconds, so ending before 1.2 shows that Quit
    // stopped the run, not the limit.
    EXPECT_LT(s["unscaledTime"].get<double>(), 1.2) << "the run ended at the Quit";
    EXPECT_TRUE(s["saveFileExists"]) << "the quit step saved";
}

}  // namespace
}  // namespace app::test
