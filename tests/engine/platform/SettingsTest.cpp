#include "engine/platform/Settings.h"

#include <algorithm>
#include <cerrno>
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
        const std::string text = TempFolder::ReadText(folder / "settings.json");
        EXPECT_EQ(text, nlohmann::json(values).dump(2) + "\n");
        // The text an import writes, and its strict reading, are the file's own.
        EXPECT_EQ(Settings::Text(values), text);
        std::string error;
        EXPECT_EQ(Settings::ParseText(std::vector<uint8_t>(text.begin(), text.end()), error),
                  values)
            << error;
        Settings::ResetForTests();
        Settings::Open(folder.path);
        EXPECT_EQ(Settings::All(), values);
    }
}

// What the game's own reading would drop a key for, the strict reading refuses whole.
TEST_F(SettingsTest, TheStrictReadingRefusesWhatOpenWouldPartlyDrop) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"Coin": 5, "Level": "2"})", R"("Level" is not a 32-bit integer ("2"))"},
        {R"({"Coin": 2147483648})", R"("Coin" is not a 32-bit integer (2147483648))"},
        {"{\"Coin\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
         R"("Coin" is not a 32-bit integer)"},
        {"[1, 2]", "not a JSON object"},
        {"{\"Coin\": 1", "not JSON: "},
        {std::string(Settings::kMaxFileBytes + 1, ' '), "1048577 bytes is more than"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(Settings::ParseText(std::vector<uint8_t>(text.begin(), text.end()), error));
        EXPECT_THAT(error, HasSubstr(reason));
        EXPECT_LT(error.size(), 200u) << "quoted shortly";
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
        // What the game tells the player from: the whole file, or the one key, and the copy.
        const Settings::OpenReport& report = Settings::LastOpen();
        EXPECT_EQ(report.kept, kept.back());
        EXPECT_EQ(report.problem, *c.named ? Settings::OpenReport::Problem::None
                                           : Settings::OpenReport::Problem::Damaged);
        EXPECT_EQ(report.resetKeys,
                  *c.named ? std::vector<std::string>{c.named} : std::vector<std::string>{});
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

// A file with one bad key stays in place until a copy of it is safe and the readable keys have
// replaced it: a disk that fills up (or fails once) at any step of that loses no key; the next
// start with room does the work.
TEST_F(SettingsTest, AFileWithABadKeyLosesNothingToAFullDisk) {
    const std::string text = R"({"Coin": "abc", "Level": 3, "LevelSpeed": 2})";
    const std::map<std::string, int> good = {{"Level", 3}, {"LevelSpeed", 2}};
    for (bool persistent : {true, false}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "full from" : "one error at") + " step " +
                         std::to_string(n));
            for (const fs::path& copy : Files::KeptCopies(File(), ".bad")) fs::remove(copy);
            TempFolder::WriteText(File(), text);
            Log::Clear();
            Files::FailStepForTests(n, ENOSPC, persistent);
            Reopen();
            const bool reached = Files::StepsForTests() >= n;
            Files::SetWriteFaultForTests(nullptr);
            EXPECT_EQ(Settings::All(), good) << "the run has every readable key";
            const std::vector<fs::path> copies = Files::KeptCopies(File(), ".bad");
            const std::string now = TempFolder::ReadText(File());
            if (now != text) {
                ASSERT_EQ(copies.size(), 1u) << "replaced only once a copy was made";
                EXPECT_EQ(TempFolder::ReadText(copies[0]), text);
                EXPECT_EQ(nlohmann::json::parse(now), nlohmann::json(good));
            }
            for (const fs::path& copy : copies)
                EXPECT_EQ(TempFolder::ReadText(copy), text) << "no partial copy is left";
            Reopen();
            EXPECT_EQ(Settings::All(), good);
            if (!reached) break;
        }
    }
    // The disk full from the first step: the line says the file was left as it is.
    TempFolder::WriteText(File(), text);
    Log::Clear();
    Files::FailStepForTests(1, ENOSPC, true);
    Reopen();
    Files::SetWriteFaultForTests(nullptr);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], HasSubstr("the file stays as it is"));
    EXPECT_EQ(TempFolder::ReadText(File()), text);
    EXPECT_TRUE(Settings::LastOpen().kept.empty()) << "no copy to name";
    EXPECT_EQ(Settings::LastOpen().resetKeys, std::vector<std::string>{"Coin"});
}

// Hostile files: deep nesting, too many bytes, too many bad keys, huge keys and values. Each
// start reads what it can in bounded time and memory, keeps the file (aside or copied), and
// says so in a few short lines.
TEST_F(SettingsTest, HostileFilesAreReadWithinBoundsAndSaidShortly) {
    const std::string deepArray = std::string(70000, '[') + std::string(70000, ']');
    std::string deepObject;
    for (int i = 0; i < 70000; ++i) deepObject += R"({"a":)";
    deepObject += '1';
    deepObject.append(70000, '}');
    std::string escapedControls;
    for (int i = 0; i < 100000; ++i) escapedControls += "\\u0001";
    std::string manyBad = "{";
    for (int i = 0; i < 50000; ++i) manyBad += "\"k" + std::to_string(i) + "\": [], ";
    manyBad += R"("Level": 3})";
    struct Case {
        const char* name;
        std::string text;  // empty: a sparse file of `bytes`
        uintmax_t bytes;
        std::map<std::string, int> kept;
        bool aside;  // moved aside whole (else copied beside when keys are bad)
    };
    const Case cases[] = {
        {"70,000 nested brackets as a value",
         R"({"Coin": )" + deepArray + R"(, "Level": 3})",
         0,
         {{"Level", 3}},
         false},
        {"70,000 nested objects as a value",
         R"({"Coin": )" + deepObject + R"(, "Level": 3})",
         0,
         {{"Level", 3}},
         false},
        {"70,000 nested brackets as the file", deepArray, 0, {}, true},
        {"a 100 MB file", "", 100u << 20, {}, true},
        {"a file one byte over 1 MiB",
         R"({"Level": 3, "x": ")" + std::string(1u << 20, 'x') + "\"}",
         0,
         {},
         true},
        {"a value of 900,000 characters",
         R"({"Coin": ")" + std::string(900000, 'x') + R"(", "Level": 3})",
         0,
         {{"Level", 3}},
         false},
        {"a bad key of 100,000 characters and control bytes",
         "{\"" + escapedControls + "\": true, \"Level\": 3}",
         0,
         {{"Level", 3}},
         false},
        {"50,000 bad keys", manyBad, 0, {{"Level", 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& copy : Files::KeptCopies(File(), ".bad")) fs::remove(copy);
        if (c.text.empty()) {
            TempFolder::WriteText(File(), R"({"Level": 3})");
            fs::resize_file(File(), c.bytes);
        } else {
            TempFolder::WriteText(File(), c.text);
        }
        const uintmax_t size = fs::file_size(File());
        Log::Clear();
        Reopen();
        EXPECT_EQ(Settings::All(), c.kept);
        EXPECT_GE(Log::Lines().size(), 1u);
        EXPECT_LE(Log::Lines().size(), 11u) << "bad keys beyond ten are counted, not listed";
        for (const std::string& line : Log::Lines()) {
            EXPECT_LE(line.size(), 400u) << line.substr(0, 200);
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char ch) {
                return ch >= 0x20 && ch < 0x7F;
            })) << "quoted as plain text";
        }
        const std::vector<fs::path> copies = Files::KeptCopies(File(), ".bad");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(fs::file_size(copies[0]), size) << "the file as it was is kept";
        EXPECT_EQ(fs::exists(File()), !c.aside);
        const Settings::OpenReport& report = Settings::LastOpen();
        EXPECT_EQ(report.problem != Settings::OpenReport::Problem::None, c.aside);
        EXPECT_EQ(report.kept, copies[0]);
        EXPECT_LE(report.resetKeys.size(), 10u);
        for (const std::string& key : report.resetKeys) EXPECT_LE(key.size(), 40u);
        if (!c.aside) {
            EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(File())), nlohmann::json(c.kept));
        }
    }
}

TEST_F(SettingsTest, AFolderAtTheSettingsNameIsMovedAsideAndWritingWorks) {
    fs::create_directory(File());
    Settings::Open(dir.path);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], HasSubstr("not a file"));
    EXPECT_EQ(Settings::LastOpen().problem, Settings::OpenReport::Problem::NotAFile);
    Settings::SetInt("Sound", 1);
    Reopen();
    EXPECT_EQ(Settings::GetInt("Sound"), 1);
}

// A file that exists but cannot be read is moved aside unread: the next write would otherwise
// replace what it holds.
TEST_F(SettingsTest, AFileThatCannotBeReadIsKeptAsideBeforeAnyWrite) {
    TempFolder::WriteText(File(), R"({"Level": 4, "Coin": 250})");
    Files::SetWriteFaultForTests([](std::string_view step, const fs::path&) {
        errno = EIO;
        return step == "read";
    });
    Settings::Open(dir.path);
    Files::SetWriteFaultForTests(nullptr);
    EXPECT_EQ(Settings::LastOpen().problem, Settings::OpenReport::Problem::Unreadable);
    ASSERT_EQ(Log::Lines().size(), 1u) << ::testing::PrintToString(Log::Lines());
    EXPECT_THAT(Log::Lines()[0], HasSubstr("kept as settings.json.bad-"));
    EXPECT_EQ(Settings::GetInt("Level", 1), 1) << "starting with none";

    Settings::SetInt("Sound", 1);
    const std::vector<fs::path> kept = Files::KeptCopies(File(), ".bad");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Settings::LastOpen().kept, kept[0]);
    EXPECT_EQ(nlohmann::json::parse(TempFolder::ReadText(kept[0])),
              nlohmann::json({{"Level", 4}, {"Coin", 250}}))
        << "what the file held survives the write after it";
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
