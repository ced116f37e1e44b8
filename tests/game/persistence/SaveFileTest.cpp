// The save file on disk: it lands in the data folder, a failure at any step of a write keeps the
// previous save (and the settings written with it) loadable, a process killed while saving
// never leaves a file that fails to load, and a file that cannot be read is told apart from a
// missing one and can be kept aside without losing an earlier copy.
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveNotices.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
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

// A start of the game on the data folder: the lock, the recovery of a commit a stopped run
// left, the stored settings read.
void StartOn(const fs::path& folder) {
    engine::Settings::ResetForTests();
    engine::DataFolder::ResetForTests();
    engine::DataFolder::SetOverride(folder);
    std::string error;
    ASSERT_TRUE(engine::DataFolder::Lock(error)) << error;
    engine::Settings::Open(folder);
}

int StoredCoins(const fs::path& folder) {
    return nlohmann::json::parse(engine::test::TempFolder::ReadText(folder / "settings.json"))
        .value("Coin", -1);
}

// A save writes the settings and the save file in one commit: an I/O error at any step of it,
// once or from then on, leaves both as they were in the run (so coins in one never run ahead of
// gems in the other) or, once the commit was decided, both new at the next start. One writer
// is kept throughout, as the game keeps it: nothing of a failed commit is carried into the next.
TEST_F(SaveFileTest, SettingsAndSaveFileAreCommittedTogether) {
    SaveWriter writer;
    auto commit = [&](const saveData& record) {
        writer.Record() = record;
        return writer.Commit("Level1");
    };
    int injected = 0;
    for (bool persistent : {false, true}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "failing from" : "one error at") + " step " +
                         std::to_string(n));
            StartOn(data.path);
            engine::Settings::SetInt("Coin", 10);
            ASSERT_TRUE(commit(Record(10, 1)));
            engine::Settings::Stage("Coin", 16);  // six coins from trading gems away
            engine::Files::FailStepForTests(n, EIO, persistent);
            const engine::Files::Result result = commit(Record(16, 0));
            const bool reached = engine::Files::StepsForTests() >= n;
            engine::Files::SetWriteFaultForTests(nullptr);
            if (!reached) {
                EXPECT_TRUE(result) << "no fault, so the commit went through";
                break;
            }
            ++injected;
            // Both files from the same save: the old one, or the new one once decided.
            auto agree = [&] {
                const saveData saved = *SaveFile::Read().data;
                const int coins = StoredCoins(data.path);
                EXPECT_EQ(saved, Record(coins, coins == 10 ? 1 : 0));
                return coins;
            };
            if (!result) {
                EXPECT_EQ(StoredCoins(data.path), 10);
                const auto bytes = engine::Files::ReadAllBytes(SaveFile::Path());
                ASSERT_TRUE(bytes);
                EXPECT_EQ(SaveDataCodec::Decode(*bytes).data, Record(10, 1)) << "as it was";
                EXPECT_EQ(engine::Settings::GetInt("Coin"), 16) << "the game still holds its coins";
                // Another key's write keeps the Coin that goes with the save file on disk.
                engine::Settings::SetInt("Sound", n);
                agree();
            }
            StartOn(data.path);
            const int coins = agree();
            if (result) {
                EXPECT_EQ(coins, 16) << "a commit said done is done";
            }
            // What the start tells the player matches what it found.
            using Outcome = engine::CommitJournal::Outcome;
            const Outcome found = engine::DataFolder::Recovered().outcome;
            if (found == Outcome::RolledForward) {
                EXPECT_EQ(coins, 16);
            }
            if (found == Outcome::RolledBack) {
                EXPECT_EQ(coins, 10);
            }
            EXPECT_EQ(SaveNotices::Recovered(engine::DataFolder::Recovered()).has_value(),
                      found != Outcome::None);
            for (const auto& entry : fs::directory_iterator(data.path))
                EXPECT_FALSE(engine::AtomicWrite::IsTemporaryName(entry.path().filename().string()))
                    << entry.path();
        }
    }
    EXPECT_GE(injected, 20);
    // The one-off form commits the same way.
    engine::Settings::Stage("Coin", 17);
    ASSERT_TRUE(SaveFile::WriteWithSettings(Record(17, 2), "Level1"));
    EXPECT_EQ(*SaveFile::Read().data, Record(17, 2));
    EXPECT_EQ(StoredCoins(data.path), 17);
}

// The game killed (kill -9) at random moments while it saves in a loop: every start after
// finds the coins of the settings and of the save file from the same save.
TEST_F(SaveFileTest, AGameKilledWhileSavingStartsWithBothFilesFromOneSave) {
    StartOn(data.path);
    engine::Settings::SetInt("Coin", 1);
    ASSERT_TRUE(SaveFile::WriteWithSettings(Record(1, 0), "Level1"));
    engine::DataFolder::ResetForTests();
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayUs(500, 30000);
    int kills = 0, torn = 0, finished = 0;
    for (int round = 0; round < 150; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StartOn(data.path);
            for (int i = 2;; ++i) {
                engine::Settings::Stage("Coin", i);
                SaveFile::WriteWithSettings(Record(i, i % 5), "Level1");
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++kills;
        engine::Log::Clear();
        StartOn(data.path);
        for (const std::string& line : engine::Log::Lines())
            finished += line.find("Finished the commit") != std::string::npos ? 1 : 0;
        const SaveFile::Loaded loaded = SaveFile::Read();
        ASSERT_TRUE(loaded.Ok()) << "round " << round << ": " << loaded.error;
        const int coins = *loaded.data->resources.Find(Resource::Type::Coin);
        const bool same = engine::Settings::GetInt("Coin") == coins;
        torn += same ? 0 : 1;
        EXPECT_TRUE(same) << "round " << round << ": settings " << engine::Settings::GetInt("Coin")
                          << ", save " << coins;
        EXPECT_EQ(*loaded.data, Record(coins, coins == 1 ? 0 : coins % 5));
        engine::DataFolder::ResetForTests();
    }
    std::cout << "[ figures  ] kill -9 rounds: " << kills
              << ", commits finished at start: " << finished << ", torn states: " << torn << "\n";
}

// The level change is one commit: the save gone and the counter raised, or neither.
TEST_F(SaveFileTest, TheLevelChangeDeletesTheSaveAndRaisesTheCounterInOneCommit) {
    int injected = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("I/O error from step " + std::to_string(n));
        StartOn(data.path);
        engine::Settings::SetInt("Level", 1);
        ASSERT_TRUE(SaveFile::WriteWithSettings(Record(5, 1), "Level1"));
        engine::Settings::Stage("Level", 2);
        engine::Files::FailStepForTests(n, ENOSPC, true);
        const engine::Files::Result result = SaveFile::DeleteWithSettings();
        const bool reached = engine::Files::StepsForTests() >= n;
        engine::Files::SetWriteFaultForTests(nullptr);
        if (!reached) {
            ASSERT_TRUE(result);
            break;
        }
        ++injected;
        EXPECT_EQ(engine::Settings::GetInt("Level"), 2) << "the run goes on to the next level";
        StartOn(data.path);
        const int level = engine::Settings::GetInt("Level");
        EXPECT_EQ(SaveFile::Exists(), level == 1) << "level " << level;
        if (result) {
            EXPECT_EQ(level, 2);
        }
    }
    EXPECT_GE(injected, 8) << "the settings' temporary, the journal, the rename, the delete";
}

// A save belongs to the scene that wrote it: another level starts fresh and leaves the file
// where it is; a file from before the mark was kept loads anywhere.
TEST_F(SaveFileTest, ASaveIsLoadedOnlyIntoTheSceneThatWroteIt) {
    StartOn(data.path);
    ASSERT_TRUE(SaveFile::WriteWithSettings(Record(5, 1), "Level1"));
    EXPECT_TRUE(SaveFile::Read(SaveFile::Path(), "Level1").Ok());
    engine::Log::Clear();
    const SaveFile::Loaded other = SaveFile::Read(SaveFile::Path(), "Level2");
    EXPECT_FALSE(other.Ok());
    EXPECT_TRUE(other.missing) << "a fresh level, not a damaged file";
    EXPECT_TRUE(SaveFile::Exists()) << "not kept aside: it is Level1's";
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].find("Level2"), std::string::npos);

    engine::Settings::DeleteKey("SaveScene");  // as a build before the mark left it
    EXPECT_TRUE(SaveFile::Read(SaveFile::Path(), "Level2").Ok());
}

}  // namespace
}  // namespace game
