// The save file on disk: it lands in the data folder, a failure at any step of a write keeps the
// previous save (and the settings written with it) loadable, a process killed while saving
// never leaves a file that fails to load, and a file that cannot be read is told apart from a
// missing one and can be kept aside without losing an earlier copy.
#include "game/persistence/SaveFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TempFolder.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveWriter.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
  protected:
    engine::test::TempFolder data;
    void SetUp() override { engine::DataFolder::SetOverride(data.path); }

    static saveData Record(int coins, int carts) {
        saveData d;
        d.resources = {{Resource::Type::Coin, coins}, {Resource::Type::Gem, 2 * coins}};
        d.playerPos = {float(coins), 0, 1};
        d.playerRot = {0, 90, 0};
        for (int i = 0; i < carts; ++i)
            d.carts.push_back({Vector3S{float(i), 0, 0}, Vector3S{}, i});
        d.bridgeProgress = {{100 + coins, coins}};
        return d;
    }
};

TEST_F(SaveFileTest, WritesReadsAndDeletesTheFileInTheDataFolder) {
    EXPECT_EQ(SaveFile::Path(), data / "saveFile.dat");
    const SaveFile::Loaded none = SaveFile::Read();
    EXPECT_TRUE(none.missing);
    EXPECT_TRUE(none.error.empty());

    ASSERT_TRUE(SaveFile::Write(Record(30, 2)));
    EXPECT_TRUE(SaveFile::Exists());
    const SaveFile::Loaded loaded = SaveFile::Read();
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(*loaded.data, Record(30, 2));
    EXPECT_EQ(std::distance(fs::directory_iterator(data.path), fs::directory_iterator()), 1)
        << "no temporary left behind";

    EXPECT_TRUE(SaveFile::Delete());
    EXPECT_FALSE(SaveFile::Exists());
    EXPECT_FALSE(SaveFile::Delete());
}

TEST_F(SaveFileTest, TheDataFolderIsMadeWhenMissing) {
    engine::DataFolder::SetOverride(data / "nested" / "folder");
    ASSERT_TRUE(SaveFile::Write(Record(1, 0)));
    EXPECT_TRUE(SaveFile::Read().Ok());
}

TEST_F(SaveFileTest, AFailureAtAnyStepKeepsThePreviousSave) {
    ASSERT_TRUE(SaveFile::Write(Record(10, 1)));
    for (const char* step : {"create", "write", "sync", "close", "rename"}) {
        SCOPED_TRACE(step);
        engine::Files::SetWriteFaultForTests(
            [step](std::string_view s, const fs::path&) { return s == step; });
        const engine::Files::Result r = SaveFile::Write(Record(99, 5));
        engine::Files::SetWriteFaultForTests(nullptr);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(SaveFile::Path().string()), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
        const SaveFile::Loaded old = SaveFile::Read();
        ASSERT_TRUE(old.Ok()) << old.error;
        EXPECT_EQ(*old.data, Record(10, 1));
        EXPECT_EQ(std::distance(fs::directory_iterator(data.path), fs::directory_iterator()), 1)
            << "no temporary left behind";
    }
    ASSERT_TRUE(SaveFile::Write(Record(11, 1))) << "the next save goes through";
    EXPECT_EQ(*SaveFile::Read().data, Record(11, 1));
}

// A child saves in a loop and is killed at a random moment, many times over: whatever moment
// the kill hits, the file there afterwards loads and holds one of the records written.
TEST_F(SaveFileTest, AProcessKilledWhileSavingNeverLeavesABrokenSave) {
    ASSERT_TRUE(SaveFile::Write(Record(1, 0)));
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) SaveFile::Write(Record(i % 50 + 1, i % 7 * 40));
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const SaveFile::Loaded loaded = SaveFile::Read();
        ASSERT_TRUE(loaded.Ok()) << "round " << round << ": " << loaded.error;
        const int coins = *loaded.data->resources.Find(Resource::Type::Coin);
        EXPECT_EQ(loaded.data->resources, Record(coins, 0).resources);
    }
}

TEST_F(SaveFileTest, AnUnreadableSaveIsAnErrorAndIsKeptAsideWithoutLosingEarlierCopies) {
    const std::vector<uint8_t> good = SaveDataCodec::Encode(Record(5, 2));
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"empty", {}},
    };
    std::vector<fs::path> kept;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::Files::WriteAllBytesAtomic(SaveFile::Path(), bytes));
        const SaveFile::Loaded bad = SaveFile::Read();
        EXPECT_FALSE(bad.Ok());
        EXPECT_FALSE(bad.missing);
        EXPECT_EQ(bad.error.rfind("Cannot load " + SaveFile::Path().string() + ": byte ", 0), 0u)
            << bad.error;
        const engine::Files::KeptAside aside = SaveFile::KeepAside(SaveFile::Path());
        ASSERT_TRUE(aside) << aside.error;
        EXPECT_FALSE(SaveFile::Exists());
        kept.push_back(aside.where);
    }
    ASSERT_EQ(engine::Files::KeptCopies(SaveFile::Path(), SaveFile::kCorruptSuffix), kept);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(engine::Files::ReadAllBytes(kept[i]), files[i].second) << "kept, not lost";
}

// A folder at the save file's name (made by hand, or left by a tool) is moved aside by the
// next save instead of failing every save of the run.
TEST_F(SaveFileTest, AFolderAtTheSaveNameDoesNotBlockSaving) {
    fs::create_directory(SaveFile::Path());
    engine::test::TempFolder::WriteText(SaveFile::Path() / "inside", "x");
    ASSERT_TRUE(SaveFile::Write(Record(3, 0)));
    EXPECT_EQ(*SaveFile::Read().data, Record(3, 0));
    const auto kept = engine::Files::KeptCopies(SaveFile::Path(), SaveFile::kCorruptSuffix);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(fs::exists(kept[0] / "inside")) << "what the folder held is kept";
}

// A save writes the settings and the save file in one commit: a fault at any step of either
// file leaves both as they were (so coins in one never run ahead of gems in the other), and a
// save that goes through writes both. One writer is kept throughout, as the game keeps it:
// nothing of a failed commit is left behind or carried into the next.
TEST_F(SaveFileTest, SettingsAndSaveFileAreCommittedTogether) {
    engine::Settings::ResetForTests();
    engine::Settings::Open(data.path);
    engine::Settings::SetInt("Coin", 10);
    SaveWriter writer;
    auto commit = [&](const saveData& record) {
        writer.Record() = record;
        return writer.Commit();
    };
    ASSERT_TRUE(commit(Record(10, 1)));
    for (const char* step : {"create", "write", "sync", "close", "rename"}) {
        for (const char* failing : {"settings.json", "saveFile.dat"}) {
            SCOPED_TRACE(std::string(step) + " of " + failing);
            engine::Settings::Stage("Coin", 16);  // six coins from trading gems away
            engine::Files::SetWriteFaultForTests([&](std::string_view s, const fs::path& file) {
                return s == step && file.filename() == failing;
            });
            EXPECT_FALSE(commit(Record(16, 0)));
            engine::Files::SetWriteFaultForTests(nullptr);
            for (const auto& entry : fs::directory_iterator(data.path))
                EXPECT_FALSE(engine::AtomicWrite::IsTemporaryName(entry.path().filename().string()))
                    << entry.path();

            engine::Settings::SetInt("Sound", 1);  // another key's write keeps Coin's old value
            const auto settings =
                nlohmann::json::parse(engine::test::TempFolder::ReadText(data / "settings.json"));
            EXPECT_EQ(settings["Coin"], 10);
            EXPECT_EQ(*SaveFile::Read().data, Record(10, 1));
            EXPECT_EQ(engine::Settings::GetInt("Coin"), 16) << "the game still holds its coins";
        }
    }
    ASSERT_TRUE(commit(Record(16, 0)));
    EXPECT_EQ(
        nlohmann::json::parse(engine::test::TempFolder::ReadText(data / "settings.json"))["Coin"],
        16);
    EXPECT_EQ(*SaveFile::Read().data, Record(16, 0));
    // The one-off form commits the same way.
    engine::Settings::Stage("Coin", 17);
    ASSERT_TRUE(SaveFile::WriteWithSettings(Record(17, 2)));
    EXPECT_EQ(*SaveFile::Read().data, Record(17, 2));
    engine::Settings::ResetForTests();
}

}  // namespace
}  // namespace game
