// Taking progress along: `frostmine save export` from one data folder and `save import` into
// another play on with the same level, wallet and carts; a refused file or a folder in use
// changes nothing; export writes only a new or a regular file. In a running game (the page's
// Export save / Import save) an export holds what the player sees and an import replaces the
// running level at once, so that it cannot save its own state over what came in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "app/SaveTransfer.h"
#include "engine/platform/FolderLock.h"
#include "game/core/IdleEngine.h"
#include "game/persistence/SaveBundle.h"
#include "game/persistence/SaveDataCodec.h"
#include "tests/app/BinaryRun.h"
#include "tests/game/levels/ShippedLevel.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;
using engine::test::TempFolder;

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    return engine::Files::ReadAllBytes(file).value_or(std::vector<uint8_t>{});
}

int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Every file in a folder with its content, but the lock's (its holder's process id): what
// "nothing changed" compares.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != engine::FolderLock::kFileName)
            out[e.path().filename().string()] = TempFolder::ReadText(e.path());
    return out;
}

// A data folder with a level in progress: `seconds` of the bot in Load's level (or `scene`).
void Play(const fs::path& folder, std::vector<std::string> more, const fs::path& state = {}) {
    std::vector<std::string> args{"--headless", "--autoplay", "--data-dir", folder.string()};
    args.insert(args.end(), more.begin(), more.end());
    if (!state.empty()) args.insert(args.end(), {"--state-out", state.string()});
    const BinaryRun r = BinaryRun::Of(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(folder / "saveFile.dat"));
}

TEST(SaveTransferTest, ProgressExportedFromOneFolderPlaysOnInAnother) {
    TempFolder dir;
    const fs::path a = dir / "a", b = dir / "b", file = dir / "progress.frostmine";
    Play(a, {"--pref", "Level=2", "--seconds", "20"}, dir / "a.json");
    Play(b, {"--scene", "Level1", "--seconds", "5"});  // other progress, in another level
    const nlohmann::json before = ReadJson(dir / "a.json");
    ASSERT_EQ(before["scene"], "Level2");

    const BinaryRun exported =
        BinaryRun::Of({"--data-dir", a.string(), "save", "export", file.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(LineCount(exported.out), 1) << exported.out;
    EXPECT_NE(exported.out.find("level 2, "), std::string::npos) << exported.out;

    const BinaryRun imported =
        BinaryRun::Of({"save", "import", file.string(), "--data-dir", b.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(LineCount(imported.out), 1) << imported.out;
    EXPECT_NE(imported.out.find("what it held before is kept as " + b.string() +
                                "/replaced-progress.frostmine-"),
              std::string::npos)
        << imported.out;
    // What came in goes out again in the very same bytes.
    const BinaryRun again =
        BinaryRun::Of({"--data-dir", b.string(), "save", "export", (dir / "again").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadBytes(dir / "again"), ReadBytes(file));

    // The next start plays on in Level2 (the stored level, with the save that belongs to it)
    // just as the next start on the folder it came from does.
    auto nextStart = [&](const fs::path& folder, const fs::path& state) {
        const BinaryRun r = BinaryRun::Of({"--headless", "--data-dir", folder.string(), "--frames",
                                           "2", "--state-out", state.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadJson(state);
    };
    const nlohmann::json there = nextStart(a, dir / "a2.json");
    const nlohmann::json here = nextStart(b, dir / "b2.json");
    EXPECT_EQ(here["scenesLoaded"], nlohmann::json::array({"Load", "Level2"}));
    for (const char* key : {"wallet", "carts", "facilities", "player", "settings"})
        EXPECT_EQ(here[key], there[key]) << key;
    EXPECT_EQ(here["settings"]["Coin"], before["settings"]["Coin"]);

    // The progress it replaced comes back the same way.
    std::vector<fs::path> kept = engine::Files::KeptCopies(b / "replaced-progress", ".frostmine");
    ASSERT_EQ(kept.size(), 1u);
    const BinaryRun undo =
        BinaryRun::Of({"--data-dir", (dir / "c").string(), "save", "import", kept[0].string()});
    ASSERT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_NE(undo.out.find("now holds level 1, "), std::string::npos) << undo.out;
}

TEST(SaveTransferTest, ARefusedFileOrAFolderInUseChangesNothing) {
    TempFolder dir;
    const fs::path data = dir / "data", file = dir / "good.frostmine";
    Play(data, {"--scene", "Level1", "--seconds", "5"});
    ASSERT_EQ(
        BinaryRun::Of({"--data-dir", data.string(), "save", "export", file.string()}).exitCode, 0);
    std::vector<uint8_t> damaged = ReadBytes(file);
    damaged[damaged.size() - 20] ^= 0x01;
    ASSERT_TRUE(engine::Files::WriteAllBytesAtomic(dir / "damaged", damaged));
    fs::create_directory(dir / "folder");
    {
        // Larger than any save export, without the disk space: only its size is looked at.
        const int fd = ::open((dir / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 3'000'000), 0);
        ::close(fd);
    }
    const auto before = Snapshot(data);

    struct Case {
        fs::path file;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir / "damaged", "its save file is damaged (its checksum does not match)"},
        {data / "saveFile.dat", "it is a save file itself, not a save export"},
        {dir / "missing", "no such file"},
        {dir / "folder", "a folder, not a file"},
        {dir / "huge", "it is 3000000 bytes, more than a save export can be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const BinaryRun r = BinaryRun::Of({"--data-dir", data.string(), "save", "import", c.file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.file.string() + ": " + c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("; nothing was changed"), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(data), before);
    }

    // A game running on the folder holds it: both commands say so and leave it be.
    std::optional<engine::FolderLock> lock;
    std::string error;
    ASSERT_EQ(engine::FolderLock::Acquire(data, lock, error), engine::FolderLock::Status::Locked)
        << error;
    const std::string inUse = "is in use by another Frostmine (process " +
                              std::to_string(::getpid()) + "); close the game first";
    for (const char* command : {"import", "export"}) {
        SCOPED_TRACE(command);
        const fs::path target = std::string(command) == "import" ? file : dir / "new.frostmine";
        const BinaryRun r = BinaryRun::Of({"--data-dir", data.string(), "save", command, target});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(inUse), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "new.frostmine"));
    lock.reset();
    EXPECT_EQ(Snapshot(data), before);
}

TEST(SaveTransferTest, ExportWritesOnlyANewFileOrReplacesARegularOne) {
    TempFolder dir;
    const fs::path data = dir / "data";
    Play(data, {"--scene", "Level1", "--seconds", "3"});
    TempFolder::WriteText(dir / "mine.txt", "a file of the player's");
    fs::create_symlink(dir / "mine.txt", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    struct Case {
        fs::path target;
        const char* what;  // nullptr: written
    };
    TempFolder::WriteText(dir / "old.frostmine", "an older export");
    const std::vector<Case> cases = {
        {dir / "new.frostmine", nullptr}, {dir / "old.frostmine", nullptr},
        {dir / "link", "a link"},         {dir / "dangling", "a link"},
        {dir / "folder", "a folder"},     {dir / "fifo", "a pipe"},
        {"/dev/null", "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const BinaryRun r =
            BinaryRun::Of({"--data-dir", data.string(), "save", "export", c.target});
        if (!c.what) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(game::SaveBundle::ReadFile(c.target).Ok());
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.target.string() + " is " + c.what +
                             "; export writes only a new file or replaces a regular one"),
                  std::string::npos)
            << r.err;
    }
    // Not over the game's own files: the save it would export would be lost.
    const auto own = Snapshot(data);
    for (const char* name : {"saveFile.dat", "settings.json"}) {
        const BinaryRun r =
            BinaryRun::Of({"--data-dir", data.string(), "save", "export", (data / name).string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("is one of the game's own files"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Snapshot(data), own);
    EXPECT_EQ(TempFolder::ReadText(dir / "mine.txt"), "a file of the player's");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));

    // No progress: a folder that is not there (and is not made), or one that holds nothing.
    const BinaryRun missing = BinaryRun::Of(
        {"--data-dir", (dir / "none").string(), "save", "export", (dir / "x").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("does not exist: there is no progress to export"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(dir / "none"));
    fs::create_directory(dir / "empty");
    const BinaryRun empty = BinaryRun::Of(
        {"--data-dir", (dir / "empty").string(), "save", "export", (dir / "x").string()});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("holds no save and no settings"), std::string::npos) << empty.err;
    EXPECT_FALSE(fs::exists(dir / "x"));
}

// The running game's side, as the page uses it.
class RunningGameTransferTest : public game::test::ShippedLevel {
  protected:
    void SetUp() override {
        ShippedLevel::SetUp();
        engine::Settings::Open(dataFolder.path);  // as a run opens them
        LoadScene("Level1");
        Run(3);  // the player has stepped out of the arrival portal
    }
    game::IdleEngine& Manager() { return *Scene().FindObjectOfType<game::IdleEngine>(); }
    engine::Transform& Player() {
        return *Scene().Find("Player")->GetComponent<engine::Transform>();
    }
    // Until "Load" has handed over to the level.
    void RunIntoLevel() {
        for (int i = 0; i < 10 && Scene().Name() == "Load"; ++i) Frames(1);
        ASSERT_EQ(Scene().Name(), "Level1");
    }
};

TEST_F(RunningGameTransferTest, AnExportHoldsWhatThePlayerSeesAndAnImportReplacesTheLevelAtOnce) {
    Manager().resources[game::Resource::Type::Coin] = 55;
    const engine::Vec3 there = Player().Position() + engine::Vec3(2, 0, 1);
    Player().SetPosition(there);
    std::vector<uint8_t> exported;
    ASSERT_EQ(SaveTransfer::Export(engine, dataFolder.path, exported), "");
    const game::SaveBundle::Read read = game::SaveBundle::Decode(exported);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.progress->settings.at("Coin"), 55) << "saved before it went out";
    EXPECT_EQ(read.progress->settings.at("SaveScene"), game::SaveFile::SceneMark("Level1"));
    ASSERT_TRUE(read.progress->level);
    EXPECT_NEAR(read.progress->level->playerPos.x, there.x, 1e-3);

    // Played on after the export: then the export comes back in.
    Manager().resources[game::Resource::Type::Coin] = 3;
    Player().SetPosition(there + engine::Vec3(-4, 0, 0));
    ASSERT_EQ(SaveTransfer::Import(engine, dataFolder.path, exported, exported.size(), "Load"), "");
    EXPECT_EQ(Scene().Name(), "Load") << "the level that ran is gone already";
    engine.SetFocus(false);  // a focus loss now has no level to save
    EXPECT_EQ(ReadBytes(dataFolder / "saveFile.dat"), read.progress->save);
    RunIntoLevel();
    EXPECT_EQ(*Manager().resources.Find(game::Resource::Type::Coin), 55);
    EXPECT_NEAR(Player().Position().x, there.x, 0.05);
    EXPECT_NEAR(Player().Position().z, there.z, 0.05);
    EXPECT_EQ(engine::Settings::GetInt("Coin"), 55) << "the settings were read again";
}

TEST_F(RunningGameTransferTest, ARefusedImportLeavesTheRunningLevelAndItsFilesAlone) {
    std::vector<uint8_t> exported;
    ASSERT_EQ(SaveTransfer::Export(engine, dataFolder.path, exported), "");
    const auto before = Snapshot(dataFolder.path);
    Manager().resources[game::Resource::Type::Coin] = 9;
    engine::Scene* level = &Scene();

    std::vector<uint8_t> damaged = exported;
    damaged[game::SaveBundle::kHeaderBytes + 2] ^= 0x04;
    EXPECT_EQ(SaveTransfer::Import(engine, dataFolder.path, damaged, damaged.size(), "Load"),
              "its settings are damaged (their checksum does not match)");
    // A file larger than any export: the page hands over only its first bytes.
    EXPECT_EQ(SaveTransfer::Import(engine, dataFolder.path, exported, 5'000'000, "Load"),
              "it is 5000000 bytes, more than a save export can be (at most 2097196 bytes)");
    EXPECT_EQ(&Scene(), level);
    EXPECT_EQ(*Manager().resources.Find(game::Resource::Type::Coin), 9);
    EXPECT_EQ(Snapshot(dataFolder.path), before);
}

}  // namespace
}  // namespace app::test
