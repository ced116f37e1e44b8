#include "engine/platform/Settings.h"

#include <climits>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SettingsTest : public ::testing::Test {
  protected:
    // Forgets everything in memory and reads the folder again, as a restarted game would.
    void Reopen() {
        Settings::ResetForTests();
        Settings::Open(dir.path);
    }

    fs::path File() const { return dir / "settings.json"; }

    TempFolder dir;
};

TEST_F(SettingsTest, EveryChangeIsOnDiskAtOnce) {
    Settings::Open(dir.path);
    Settings::SetInt("Sound", 1);
    Settings::SetInt("Lowest", INT_MIN);
    Settings::SetInt("Highest", INT_MAX);
    Settings::SetInt("sound", 7);
    Settings::SetInt("Gone", 5);
    Settings::DeleteKey("Gone");

    Reopen();
    EXPECT_EQ(Settings::GetInt("Sound"), 1);
    EXPECT_EQ(Settings::GetInt("sound"), 7) << "keys are case-sensitive";
    EXPECT_EQ(Settings::GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(Settings::GetInt("Highest"), INT_MAX);
    EXPECT_FALSE(Settings::HasKey("Gone"));
    EXPECT_EQ(Settings::GetInt("Gone", -3), -3);
    EXPECT_EQ(Settings::All(),
              (std::map<std::string, int>{
                  {"Highest", INT_MAX}, {"Lowest", INT_MIN}, {"Sound", 1}, {"sound", 7}}));
    EXPECT_THAT(Log::Lines(), ElementsAre());
}

// The file keeps the layout earlier builds wrote (two-space JSON, keys in order), whatever the
// keys hold, and reads back the same.
TEST_F(SettingsTest, TheFileKeepsItsLayoutWhateverTheKeys) {
    const std::vector<std::map<std::string, int>> cases = {
        {},
        {{"Coin", 5}, {"Level", -2}, {"LevelCapacity", INT_MIN}},
        {{"a\"b", 1}, {"c\\d\n", 2}, {"Zo\xc3\xab", 3}}};
    for (const auto& values : cases) {
        TempFolder folder;
        Settings::ResetForTests();
        Settings::Open(folder.path);
        Settings::SetInt("Gone", 1);
        Settings::DeleteKey("Gone");
        for (const auto& [key, value] : values) Settings::SetInt(key, value);
        EXPECT_EQ(TempFolder::ReadText(folder / "settings.json"),
                  nlohmann::json(values).dump(2) + "\n");
        Settings::ResetForTests();
        Settings::Open(folder.path);
        EXPECT_EQ(Settings::All(), values);
    }
}

TEST_F(SettingsTest, FolderIsCreatedOnTheFirstWrite) {
    fs::path nested = dir / "not/yet/here";
    Settings::Open(nested);
    EXPECT_FALSE(fs::exists(nested)) << "opening alone writes nothing";
    Settings::SetInt("Music", 0);
    EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(nested / "settings.json")),
              nlohmann::json({{"Music", 0}}));
}

TEST_F(SettingsTest, BeforeOpenValuesLiveInMemoryOnly) {
    Settings::SetInt("Haptics", 1);
    EXPECT_EQ(Settings::GetInt("Haptics"), 1);
    Settings::Save();
    EXPECT_FALSE(fs::exists(File()));

    TempFolder::WriteText(File(), R"({"Haptics": 0})");
    Settings::Open(dir.path);
    EXPECT_EQ(Settings::GetInt("Haptics"), 0) << "the file replaces what was in memory";
}

// A file that cannot be read as a whole is kept aside and the settings start empty; one bad
// value costs only its own key. Either way the file as it was is kept, and no earlier copy is
// lost.
TEST_F(SettingsTest, DamagedFilesLoseOnlyWhatCannotBeRead) {
    struct Case {
        const char* text;
        std::map<std::string, int> kept;
        const char* named;  // the key the log line names, or "" for the whole file
    };
    const Case cases[] = {
        {"not json at all", {}, ""},
        {R"([1, 2, 3])", {}, ""},
        {R"({"Sound": 1)", {}, ""},
        {R"({"Coin": "abc", "Level": 3})", {{"Level", 3}}, "Coin"},
        {R"({"Sound": 1, "Volume": 0.5})", {{"Sound", 1}}, "Volume"},
        {R"({"Sound": true, "Level": 2})", {{"Level", 2}}, "Sound"},
        {R"({"Sound": 2147483648, "Level": 2})", {{"Level", 2}}, "Sound"},
        {R"({"Sound": -2147483649})", {}, "Sound"},
    };
    std::vector<std::string> copies;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log::Clear();
        TempFolder::WriteText(File(), c.text);

        Reopen();

        EXPECT_EQ(Settings::All(), c.kept);
        ASSERT_EQ(Log::Lines().size(), 1u) << ::testing::PrintToString(Log::Lines());
        EXPECT_THAT(Log::Lines()[0], HasSubstr(File().string()));
        if (*c.named) {
            EXPECT_THAT(Log::Lines()[0], HasSubstr(std::string("\"") + c.named + "\""));
        }
        const std::vector<fs::path> kept = Files::KeptCopies(File(), ".bad");
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(TempFolder::ReadText(kept.back()), c.text) << "the file as it was";
        EXPECT_THAT(Log::Lines()[0], HasSubstr(kept.back().filename().string()));
        copies.push_back(kept.back().filename().string());
        if (*c.named) {
            EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(File())), nlohmann::json(c.kept))
                << "the readable keys are written back";
        } else {
            EXPECT_FALSE(fs::exists(File()));
        }
    }
    EXPECT_EQ(std::set<std::string>(copies.begin(), copies.end()).size(), copies.size())
        << "every copy has its own name";
    EXPECT_EQ(Files::KeptCopies(File(), ".bad").size(), size_t(Settings::kKeptCopies));
}

TEST_F(SettingsTest, AFolderAtTheSettingsNameIsMovedAsideAndWritingWorks) {
    fs::create_directory(File());
    Settings::Open(dir.path);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], HasSubstr("not a file"));
    Settings::SetInt("Sound", 1);
    Reopen();
    EXPECT_EQ(Settings::GetInt("Sound"), 1);
}

// The same failure on every write is said once a run; the value holds in memory and Save
// retries once the disk takes it again.
TEST_F(SettingsTest, FailedWriteIsLoggedOnceAndTheValueStillHolds) {
    Settings::Open(dir.path);
    Settings::SetInt("Sound", 1);
    Files::SetWriteFaultForTests(
        [](std::string_view step, const fs::path&) { return step == "create"; });

    Settings::SetInt("Sound", 0);
    Settings::SetInt("Music", 0);
    Settings::Save();
    Files::SetWriteFaultForTests(nullptr);

    EXPECT_EQ(Settings::GetInt("Sound"), 0);
    ASSERT_EQ(Log::Lines().size(), 1u) << ::testing::PrintToString(Log::Lines());
    EXPECT_THAT(Log::Lines()[0], HasSubstr(File().string()));
    EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(File())), nlohmann::json({{"Sound", 1}}));

    Settings::Save();
    Reopen();
    EXPECT_EQ(Settings::GetInt("Sound"), 0) << "Save retries what did not reach the disk";
    EXPECT_EQ(Settings::GetInt("Music"), 0);
}

// Staged values are read at once but reach the file only with a commit; a write of another key
// in between keeps the file's old value for them, and a failed commit keeps them staged.
TEST_F(SettingsTest, StagedValuesWaitForTheirCommit) {
    Settings::Open(dir.path);
    Settings::SetInt("Coin", 5);
    Settings::Stage("Coin", 11);
    EXPECT_EQ(Settings::GetInt("Coin"), 11);
    Settings::SetInt("Sound", 1);
    EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(File())),
              nlohmann::json({{"Coin", 5}, {"Sound", 1}}));

    {
        AtomicWrite write;
        ASSERT_TRUE(Settings::PrepareCommit(write));
        Settings::FinishCommit(false);  // the other file of the commit failed
    }
    Settings::SetInt("Music", 0);
    EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(File()))["Coin"], 5);

    {
        AtomicWrite write;
        ASSERT_TRUE(Settings::PrepareCommit(write));
        ASSERT_TRUE(write.Commit());
        Settings::FinishCommit(true);
    }
    Reopen();
    EXPECT_EQ(Settings::GetInt("Coin"), 11);
    // Nothing changed since: nothing to prepare, so not even a failing disk is touched.
    Files::SetWriteFaultForTests([](std::string_view, const fs::path&) { return true; });
    AtomicWrite write;
    EXPECT_TRUE(Settings::PrepareCommit(write));
    Files::SetWriteFaultForTests(nullptr);
}

}  // namespace
}  // namespace engine
