// A save export carries a data folder's progress whole, and anything else is refused with its
// reason: another file, cut short, a newer version, a damaged part, parts larger than the game
// reads, a save that does not decode, settings that are not the game's or out of their range.
// Installing one replaces save and settings in one commit (the old pair or the new one, at
// whatever step an I/O error or a kill hits), keeping what it replaced as an export of its own.
#include "game/persistence/SaveBundle.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/CommitJournal.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "game/persistence/SaveDataCodec.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::test::TempFolder;

saveData Record(int gems) {
    saveData d;
    d.resources = {{Resource::Type::Coin, 40}, {Resource::Type::Gem, gems}};
    d.playerPos = {3, 0, -2};
    d.carts = {{{3, 0, -3}, {0, 45, 0}, gems}};
    d.bridgeProgress = {{252, 7}};
    return d;
}

SaveBundle::Progress Sample() {
    SaveBundle::Progress p;
    p.settings = {{"Coin", 340},
                  {"Level", 2},
                  {"LevelSpeed", 3},
                  {"SaveScene", SaveFile::SceneMark("Level2")},
                  {"ToggleSound", 0}};
    p.save = SaveDataCodec::Encode(Record(16));
    return p;
}

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> Raw(std::string_view settings, const std::vector<uint8_t>& save) {
    return SaveBundle::Encode(Bytes(settings), save);
}

TEST(SaveBundleTest, ProgressTravelsWholeInTheSameBytesEveryTime) {
    const std::vector<uint8_t> bytes = SaveBundle::Encode(Sample());
    EXPECT_EQ(SaveBundle::Encode(Sample()), bytes);
    // The settings part is the settings file's own text.
    const std::string text = engine::Settings::Text(Sample().settings);
    EXPECT_EQ(std::string(bytes.begin() + SaveBundle::kHeaderBytes,
                          bytes.begin() + SaveBundle::kHeaderBytes + text.size()),
              text);
    const SaveBundle::Read read = SaveBundle::Decode(bytes);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.progress->settings, Sample().settings);
    EXPECT_EQ(read.progress->save, Sample().save);
    ASSERT_TRUE(read.progress->level);
    EXPECT_EQ(*read.progress->level, Record(16));
    EXPECT_EQ(SaveBundle::Describe(*read.progress),
              "level 2, 340 coins, a level in progress with 16 gems in 1 cart");

    // A level not yet saved (just through the portal): settings alone.
    SaveBundle::Progress fresh = Sample();
    fresh.save.clear();
    const SaveBundle::Read none = SaveBundle::Decode(SaveBundle::Encode(fresh));
    ASSERT_TRUE(none.Ok()) << none.error;
    EXPECT_FALSE(none.progress->HasSave());
    EXPECT_FALSE(none.progress->level);
    EXPECT_EQ(SaveBundle::Describe(*none.progress), "level 2, 340 coins, no level in progress");

    // Every save an earlier build wrote travels byte for byte.
    for (const char* name : {"level1_v1.dat", "empty_v1.dat", "shapes_v1.dat"}) {
        SCOPED_TRACE(name);
        const auto save =
            engine::Files::ReadAllBytes(fs::path(FROSTMINE_TEST_FIXTURES) / "saves" / name);
        ASSERT_TRUE(save);
        const SaveBundle::Read r = SaveBundle::Decode(Raw("{}", *save));
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_EQ(r.progress->save, *save);
    }
}

TEST(SaveBundleTest, ADamagedOrForeignFileIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = SaveBundle::Encode(Sample());
    const std::vector<uint8_t> save = Sample().save;
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto flip = [&](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x20;
        return b;
    };
    auto version = [&](uint8_t v) {
        std::vector<uint8_t> b = good;
        b[8] = v;
        return b;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const size_t settingsAt = SaveBundle::kHeaderBytes;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"an empty file", {}, "it is not a Frostmine save export"},
        {"a text file", Bytes("{\"Coin\": 3}"), "it is not a Frostmine save export"},
        {"the save file itself", save, "it is a save file itself, not a save export"},
        {"cut in its magic", cut(5), "it is not a Frostmine save export"},
        {"cut in its header", cut(30), "it is cut short: 30 bytes, less than its header"},
        {"cut in its save", cut(good.size() - 10),
         "it is cut short: " + std::to_string(good.size() - 10) + " bytes of " +
             std::to_string(good.size()) + " bytes"},
        {"a byte after its end", longer, "it has 1 byte after its end"},
        {"a newer version", version(2), "made by a newer Frostmine (save export version 2;"},
        {"version 0", version(0), "its version 0 is none Frostmine writes"},
        {"a damaged length", flip(13), "its header is damaged"},
        {"a damaged setting", flip(settingsAt + 4), "its settings are damaged"},
        {"a damaged save", flip(good.size() - 3), "its save file is damaged"},
        {"a settings part over 1 MiB", Raw(std::string((1u << 20) + 1, ' '), save),
         "its settings part is 1048577 bytes, more than a settings file can be"},
        {"a save part over 1 MiB", Raw("{}", std::vector<uint8_t>(SaveFile::kMaxBytes + 1)),
         "its save part is 1048577 bytes, more than a save file can be"},
        {"a save that does not decode", Raw("{}", {1, 2, 3}),
         "its save file does not load: byte 0: not an MS-NRBF stream"},
        {"another program's stream",
         Raw("{}", *engine::Files::ReadAllBytes(fs::path(FROSTMINE_TEST_FIXTURES) / "nrbf" /
                                                "game_data.dat")),
         "its save file does not load: the root object: expected class 'saveData'"},
        {"a setting that is no integer", Raw(R"({"Level": 2, "Coin": 1.5})", save),
         "its settings cannot be read: \"Coin\" is not a 32-bit integer (1.5)"},
        {"level 0", Raw(R"({"Level": 0})", save), "its setting Level = 0 is outside 1..2147483647"},
        {"owing coins", Raw(R"({"Coin": -1})", save),
         "its setting Coin = -1 is outside 0..2147483647"},
        {"an upgrade past its table", Raw(R"({"LevelCapacity": 9})", save),
         "its setting LevelCapacity = 9 is outside 0..8"},
        {"more than a save export can be", std::vector<uint8_t>(SaveBundle::kMaxBytes + 1),
         "it is 2097197 bytes, more than a save export can be (at most 2097196 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveBundle::Read r = SaveBundle::Decode(c.bytes);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
    // Nothing is read of a file that is too large: its size alone says so.
    EXPECT_EQ(SaveBundle::SizeProblem(SaveBundle::kMaxBytes), "");
    EXPECT_EQ(SaveBundle::SizeProblem(4'000'000'000u),
              "it is 4000000000 bytes, more than a save export can be (at most 2097196 bytes)");
}

// The folder's two files as they are: settings.json's text and saveFile.dat's bytes, each
// nullopt when missing.
struct Pair {
    std::optional<std::string> settings;
    std::optional<std::string> save;
    bool operator==(const Pair&) const = default;
};

Pair PairIn(const fs::path& folder) {
    Pair p;
    if (fs::exists(folder / "settings.json"))
        p.settings = TempFolder::ReadText(folder / "settings.json");
    if (fs::exists(folder / "saveFile.dat")) p.save = TempFolder::ReadText(folder / "saveFile.dat");
    return p;
}

Pair PairOf(const SaveBundle::Progress& p) {
    return {engine::Settings::Text(p.settings),
            p.HasSave() ? std::optional<std::string>(std::string(p.save.begin(), p.save.end()))
                        : std::nullopt};
}

const std::string kOldSettings = "{\n  \"Coin\": 1,\n  \"Level\": 1\n}\n";

void WriteOld(const fs::path& folder) {
    TempFolder::WriteText(folder / "settings.json", kOldSettings);
    const std::vector<uint8_t> save = SaveDataCodec::Encode(Record(1));
    TempFolder::WriteText(folder / "saveFile.dat", std::string(save.begin(), save.end()));
}

// Files other than the pair and the kept copies: temporaries, a journal.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name != "settings.json" && name != "saveFile.dat" &&
            name.rfind(std::string(SaveBundle::kReplacedName), 0) != 0)
            out.push_back(name);
    }
    return out;
}

TEST(SaveBundleTest, CollectReadsAFolderAsTheGameWould) {
    TempFolder dir;
    const SaveBundle::Read empty = SaveBundle::Collect(dir.path);
    ASSERT_TRUE(empty.Ok()) << empty.error;
    EXPECT_TRUE(empty.progress->settings.empty());
    EXPECT_FALSE(empty.progress->HasSave());

    // A value outside its range goes out as the game reads it, so that the file imports.
    WriteOld(dir.path);
    TempFolder::WriteText(dir / "settings.json", R"({"Level": 0, "Coin": 5, "Volume": 70})");
    engine::Log::Clear();
    const SaveBundle::Read read = SaveBundle::Collect(dir.path);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.progress->settings,
              (std::map<std::string, int>{{"Coin", 5}, {"Level", 1}, {"Volume", 70}}));
    EXPECT_EQ(std::string(read.progress->save.begin(), read.progress->save.end()),
              *PairIn(dir.path).save);
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].find("Level = 0"), std::string::npos);
    EXPECT_TRUE(SaveBundle::Decode(SaveBundle::Encode(*read.progress)).Ok());

    // A save that does not load is not carried off as if it did.
    TempFolder::WriteText(dir / "saveFile.dat", "not a save");
    const SaveBundle::Read bad = SaveBundle::Collect(dir.path);
    EXPECT_FALSE(bad.Ok());
    EXPECT_NE(bad.error.find((dir / "saveFile.dat").string() + " does not load"), std::string::npos)
        << bad.error;
}

TEST(SaveBundleTest, InstallReplacesBothFilesAndKeepsWhatTheyHeldAsAnExport) {
    TempFolder dir;
    WriteOld(dir.path);
    const Pair old = PairIn(dir.path);
    fs::path kept;
    ASSERT_TRUE(SaveBundle::Install(dir.path, Sample(), &kept));
    EXPECT_EQ(PairIn(dir.path), PairOf(Sample()));
    EXPECT_TRUE(Leftovers(dir.path).empty()) << testing::PrintToString(Leftovers(dir.path));

    // The kept copy is an export of what was there: installing it brings that back.
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.parent_path(), dir.path);
    EXPECT_EQ(kept.filename().string().rfind("replaced-progress.frostmine-", 0), 0u) << kept;
    const SaveBundle::Read back = SaveBundle::ReadFile(kept);
    ASSERT_TRUE(back.Ok()) << back.error;
    ASSERT_TRUE(SaveBundle::Install(dir.path, *back.progress));
    EXPECT_EQ(PairIn(dir.path).save, old.save);
    EXPECT_EQ(PairIn(dir.path).settings, engine::Settings::Text({{"Coin", 1}, {"Level", 1}}));

    // Progress with no level in progress takes the save file away.
    SaveBundle::Progress fresh = Sample();
    fresh.save.clear();
    ASSERT_TRUE(SaveBundle::Install(dir.path, fresh));
    EXPECT_EQ(PairIn(dir.path), PairOf(fresh));
    EXPECT_LE(engine::Files::KeptCopies(dir / "replaced-progress", ".frostmine").size(),
              size_t(SaveBundle::kKeptCopies));

    // Into a folder that holds nothing yet (a new computer): nothing to keep.
    TempFolder fresher;
    ASSERT_TRUE(SaveBundle::Install(fresher / "new", Sample(), &kept));
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(PairIn(fresher / "new"), PairOf(Sample()));
}

// Runs Install in a child whose seam exits at step `n`, as a kill at that moment would; true
// when the kill came before the install was done.
bool KilledInstall(const fs::path& folder, int n) {
    const pid_t child = ::fork();
    if (child == 0) {
        engine::Files::SetWriteFaultForTests([n](std::string_view, const fs::path&) {
            if (engine::Files::StepsForTests() == n) ::_exit(77);
            return false;
        });
        ::_exit(SaveBundle::Install(folder, Sample()) ? 78 : 79);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 77;
}

TEST(SaveBundleTest, AnImportStoppedAtAnyStepLeavesTheOldProgressOrTheNew) {
    const Pair newPair = PairOf(Sample());
    int errors = 0, kills = 0, undecided = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        bool reached = false;
        // One I/O error, then a disk full from then on (whatever clean-up follows fails too).
        for (const bool persistent : {false, true}) {
            SCOPED_TRACE(persistent ? "a full disk" : "one I/O error");
            TempFolder dir;
            WriteOld(dir.path);
            const Pair old = PairIn(dir.path);
            engine::Files::FailStepForTests(n, persistent ? ENOSPC : EIO, persistent);
            const engine::Files::Result result = SaveBundle::Install(dir.path, Sample());
            reached = engine::Files::StepsForTests() >= n;
            engine::Files::SetWriteFaultForTests(nullptr);
            engine::AtomicWrite::RecoverFolder(dir.path);  // the next start
            const Pair now = PairIn(dir.path);
            if (!result && result.error.find("next start") != std::string::npos) {
                // A journal written whole that the failing disk would not let go: it decides.
                EXPECT_TRUE(persistent) << result.error;
                EXPECT_TRUE(now == old || now == newPair) << result.error;
                ++undecided;
            } else if (!result) {
                EXPECT_NE(result.error.find("are as they were"), std::string::npos) << result.error;
                EXPECT_EQ(now, old) << "a refused import changes nothing: " << result.error;
            } else {
                EXPECT_EQ(now, newPair);
            }
            EXPECT_TRUE(Leftovers(dir.path).empty()) << testing::PrintToString(Leftovers(dir.path));
            errors += reached;
        }
        if (!reached) break;
        TempFolder dir;
        WriteOld(dir.path);
        const Pair old = PairIn(dir.path);
        if (KilledInstall(dir.path, n)) {
            ++kills;
            engine::AtomicWrite::RecoverFolder(dir.path);
            const Pair now = PairIn(dir.path);
            EXPECT_TRUE(now == old || now == newPair) << "torn after a kill";
            EXPECT_TRUE(Leftovers(dir.path).empty()) << testing::PrintToString(Leftovers(dir.path));
        }
    }
    EXPECT_GE(kills, 12) << "the kept copy's, both temporaries', the journal's steps, renames";
    EXPECT_EQ(errors, 2 * kills);
    // The journal's write, sync and close, the folder's sync and the first rename.
    EXPECT_LE(undecided, 5);
}

}  // namespace
}  // namespace game
