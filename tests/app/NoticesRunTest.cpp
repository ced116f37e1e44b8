// What a player is told on the screen of a real start, read from the state summary's notices:
// a damaged save and a bad settings key, a save a stopped run left half done and the start
// finished. (An ordinary quit and restart tells nothing: SaveRestoreRunTest.)
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/CommitJournal.h"
#include "tests/app/BinaryRun.h"
#include "tests/engine/platform/TempFolder.h"

namespace app::test {
namespace {

using engine::test::TempFolder;

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The notices' texts, each checked to have appeared on the screen.
std::vector<std::string> Shown(const nlohmann::json& state) {
    std::vector<std::string> out;
    for (const nlohmann::json& n : state.at("notices")) {
        EXPECT_TRUE(n["time"].is_number()) << n.dump();
        out.push_back(n["text"]);
    }
    return out;
}

BinaryRun Level1(const TempFolder& data, const std::string& state, const char* seconds = "2") {
    return BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--scene", "Level1",
                          "--seconds", seconds, "--state-out", state});
}

TEST(NoticesRunTest, ADamagedSaveAndABadSettingAreToldOnTheFirstScreen) {
    TempFolder data;
    TempFolder::WriteText(data / "saveFile.dat", "not a save");
    TempFolder::WriteText(data / "settings.json", R"({"Level": 1, "Coin": "many"})");
    const BinaryRun r = Level1(data, (data / "s.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(data / "s.json");
    const std::vector<std::string> shown = Shown(s);
    ASSERT_EQ(shown.size(), 2u) << s["notices"].dump();
    EXPECT_EQ(shown[0], "A setting could not be read and was reset: coins");
    EXPECT_THAT(shown[1],
                ::testing::MatchesRegex("Your save could not be read; kept as "
                                        "saveFile\\.dat\\.corrupt-[0-9]{8}-[0-9]{6}(-[0-9]+)?"));
    EXPECT_TRUE(std::filesystem::exists(data / shown[1].substr(shown[1].rfind(' ') + 1)))
        << "the name told is the copy's";
    EXPECT_LT(s["notices"][0]["time"].get<double>(), 0.1) << "from the level's first frame";
    // The log still has its own lines.
    EXPECT_THAT(r.err, ::testing::HasSubstr("\"Coin\" is not a 32-bit integer"));
    EXPECT_THAT(r.err, ::testing::HasSubstr("Cannot load"));
}

// A run stopped after its save was decided (the journal whole, nothing renamed yet): the next
// start finishes it and says so.
TEST(NoticesRunTest, ASaveTheStartFinishedIsTold) {
    TempFolder data;
    TempFolder::WriteText(data / "settings.json", R"({"Coin": 3})");
    const std::string fresh = "{\n  \"Coin\": 7\n}\n";
    TempFolder::WriteText(data / "settings.json.tmp-Ab12Cd", fresh);
    std::string journal;
    engine::CommitJournal::Begin(journal);
    engine::CommitJournal::Replace(
        journal, "settings.json", "settings.json.tmp-Ab12Cd", fresh.size(),
        engine::CommitJournal::Checksum(std::span<const uint8_t>(
            reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size())));
    engine::CommitJournal::End(journal);
    TempFolder::WriteText(data / std::string(engine::CommitJournal::kFileName), journal);

    const BinaryRun r = Level1(data, (data / "s.json").string(), "0.5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = ReadJson(data / "s.json");
    EXPECT_EQ(s["settings"]["Coin"], 7) << "the commit was finished";
    EXPECT_EQ(Shown(s),
              std::vector<std::string>{"Your last save was cut short and has now been finished"});
}

}  // namespace
}  // namespace app::test
