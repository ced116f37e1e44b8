#include "engine/platform/Settings.h"

#include <climits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    void SetUp() override {
        Settings::ResetForTests();
        Log::ResetForTests();
        Log::SetStderr(false);
    }
    void TearDown() override {
        Settings::ResetForTests();
        Log::ResetForTests();
    }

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

TEST_F(SettingsTest, DamagedFileIsKeptAsideAndSettingsStartEmpty) {
    const char* damaged[] = {
        "not json at all",           R"([1, 2, 3])",       R"({"Sound": 1, "Volume": 0.5})",
        R"({"Sound": "on"})",        R"({"Sound": true})", R"({"Sound": 2147483648})",
        R"({"Sound": -2147483649})", R"({"Sound": 1)",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        Log::Clear();
        fs::remove(dir / "settings.json.bad");
        TempFolder::WriteText(File(), text);

        Reopen();

        EXPECT_THAT(Settings::All(), ::testing::IsEmpty());
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_THAT(Log::Lines()[0], HasSubstr(File().string()));
        EXPECT_EQ(TempFolder::ReadText(dir / "settings.json.bad"), text);
        EXPECT_FALSE(fs::exists(File()));
    }
    Settings::SetInt("Sound", 1);
    EXPECT_EQ(TempFolder::ReadText(dir / "settings.json.bad"), damaged[std::size(damaged) - 1])
        << "a later write must not touch the kept copy";
}

TEST_F(SettingsTest, FailedWriteIsLoggedOnceAndTheValueStillHolds) {
    Settings::Open(dir.path);
    Settings::SetInt("Sound", 1);
    fs::create_directory(dir / "settings.json.tmp");  // the next write cannot make its temporary

    Settings::SetInt("Sound", 0);

    EXPECT_EQ(Settings::GetInt("Sound"), 0);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], HasSubstr(File().string()));
    EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(File())), nlohmann::json({{"Sound", 1}}));

    fs::remove(dir / "settings.json.tmp");
    Settings::Save();
    Reopen();
    EXPECT_EQ(Settings::GetInt("Sound"), 0) << "Save retries what did not reach the disk";
}

}  // namespace
}  // namespace engine
