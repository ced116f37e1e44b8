// Headless runs driven through App::Run with scenes built in code: where a run stops, what it
// does before it starts (data folder, --pref), the quit step before the state file, and the
// failures that must not pass as success.
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "app/StateWriter.h"
#include "tests/app/AppTestSupport.h"

namespace app::test {
namespace {

using HeadlessRunnerTest = AppTest;

TEST_F(HeadlessRunnerTest, StopsAfterFramesOrSecondsOfUnscaledTime) {
    struct Case {
        std::vector<std::string> args;
        size_t frames;
    };
    const std::vector<Case> cases = {
        {{"--frames", "5"}, 5},
        {{"--frames", "0"}, 0},
        {{}, Options::kDefaultFrames},
        {{"--seconds", "1"}, 30},  // the first frame reaching 1 s is the 30th
        {{"--seconds", "0.5"}, 15},
        {{"--seconds", "0.51"}, 16},
        {{"--seconds", "0"}, 0},
        {{"--scene", "Fast", "--seconds", "1"}, 60},  // the rate the game sets is used at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        NewProcess();
        journal = {};
        std::vector<std::string> args = c.args;
        if (std::find(args.begin(), args.end(), "--scene") == args.end())
            args.insert(args.end(), {"--scene", "Probe"});
        ASSERT_EQ(Run(Headless(args)), 0) << err.str();
        EXPECT_EQ(journal.frames.size(), c.frames);
        // Fixed frame time: frame k runs at k times the frame time.
        if (!journal.frames.empty()) {
            const FrameSeen& last = journal.frames.back();
            const double rate = c.args.size() > 1 && c.args[1] == "Fast" ? 60.0 : 30.0;
            EXPECT_NEAR(last.unscaled, static_cast<double>(last.frame) / rate, 1e-4);
        }
        ASSERT_FALSE(journal.events.empty());
        EXPECT_EQ(journal.events.back(), "quit@" + std::to_string(c.frames));
    }
}

TEST_F(HeadlessRunnerTest, PrefsAreStoredInTheDataFolderBeforeTheSceneWakes) {
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "1", "--pref", "Level=6", "--pref",
                            "Coin=120"})),
              0)
        << err.str();
    EXPECT_EQ(journal.levelAtAwake, 6);
    const nlohmann::json stored = ReadJson((data.path / "settings.json").string());
    EXPECT_EQ(stored["Level"], 6);
    EXPECT_EQ(stored["Coin"], 120);

    // A later run keeps what is stored and overwrites only what it is told to.
    NewProcess();
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "1", "--pref", "Coin=5"})), 0)
        << err.str();
    EXPECT_EQ(journal.levelAtAwake, 6);
    EXPECT_EQ(engine::Settings::GetInt("Coin"), 5);
}

TEST_F(HeadlessRunnerTest, StateFileIsWrittenAfterTheQuitStep) {
    const std::string state = (files.path / "s.json").string();
    ASSERT_EQ(Run(Headless({"--scene", "Noisy", "--frames", "4", "--pref", "Level=2", "--state-out",
                            state})),
              0)
        << err.str();
    const nlohmann::json s = ReadJson(state);
    for (const char* key : {"scene", "frames", "time", "unscaledTime", "timeScale", "settings",
                            "log", "sounds", "haptics", "saveFileExists"})
        EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_EQ(s["scene"], "Noisy");
    EXPECT_EQ(s["frames"], 4);
    EXPECT_NEAR(s["unscaledTime"].get<double>(), 4.0 / 30, 1e-5);
    EXPECT_NEAR(s["time"].get<double>(), 4.0 / 30, 1e-5);
    EXPECT_EQ(s["timeScale"], 1.0);
    EXPECT_EQ(s["settings"], nlohmann::json({{"Level", 2}}));
    EXPECT_EQ(s["sounds"], nlohmann::json({{"ding", 2}, {"clack", 1}}));
    EXPECT_EQ(s["haptics"], nlohmann::json({"impact Medium"}));
    EXPECT_EQ(s["saveFileExists"], false);
    // The quit step's own log line made it into the file.
    ASSERT_TRUE(s["log"].is_array());
    EXPECT_NE(std::find(s["log"].begin(), s["log"].end(), "probe quit"), s["log"].end());

    engine::test::TempFolder::WriteText(data.path / "saveFile.dat", "x");
    NewProcess();
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "1", "--state-out", state})), 0)
        << err.str();
    EXPECT_EQ(ReadJson(state)["saveFileExists"], true);
}

TEST_F(HeadlessRunnerTest, FollowsADeferredSceneLoad) {
    const std::string state = (files.path / "s.json").string();
    ASSERT_EQ(Run(Headless({"--scene", "Hop", "--frames", "3", "--state-out", state})), 0)
        << err.str();
    EXPECT_EQ(ReadJson(state)["scene"], "Probe");
    EXPECT_EQ(journal.frames.size(), 2u);  // Hop had the first frame
}

TEST_F(HeadlessRunnerTest, SceneAndFolderFailuresExitOneWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    engine::test::TempFolder::WriteText(files / "plainfile", "not a folder");
    std::filesystem::create_directories(files / "badlock" / "frostmine.lock");
    const std::vector<Case> cases = {
        {Headless({"--scene", "Nowhere"}), "Nowhere"},
        {Headless({"--scene", "HopNowhere", "--frames", "5"}), ""},  // the engine logged the reason
        {{"--headless", "--data-dir", (files / "plainfile").string(), "--scene", "Probe"},
         "plainfile"},
        {Headless({"--scene", "Probe", "--frames", "1", "--state-out",
                   (files / "plainfile" / "s.json").string()}),
         "s.json"},
        {{"--headless", "--data-dir", (files / "badlock").string(), "--scene", "Probe"},
         "frostmine.lock is a folder, not Frostmine's lock file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        NewProcess();
        EXPECT_EQ(Run(c.args), 1);
        if (c.mentions.empty()) {
            EXPECT_EQ(err.str(), "");
            EXPECT_EQ(engine::Log::Lines().size(), 1u);
            EXPECT_NE(engine::Log::Lines().back().find("Nowhere"), std::string::npos);
        } else {
            EXPECT_EQ(Lines(err.str()), 1) << err.str();
            EXPECT_NE(err.str().find(c.mentions), std::string::npos) << err.str();
            EXPECT_EQ(err.str().find("close the other game"), std::string::npos) << err.str();
        }
    }
}

// A long run's summary holds the newest log lines and haptic calls and says how many went
// before them; a short run's has no such keys.
TEST_F(HeadlessRunnerTest, TheSummarySaysWhatALongRunLetGo) {
    nlohmann::json s = StateWriter::Build("Probe", 1);
    EXPECT_FALSE(s.contains("logDropped"));
    EXPECT_FALSE(s.contains("hapticsDropped"));
    for (size_t i = 0; i < engine::Log::kMaxKeptLines + 5; ++i) engine::Log::Info("tick");
    for (size_t i = 0; i < engine::HeadlessHaptics::kKeptCalls + 2; ++i)
        engine::Haptics::Headless().PerformHapticFeedback(1);
    s = StateWriter::Build("Probe", 1);
    EXPECT_EQ(s["log"].size(), engine::Log::kMaxKeptLines);
    EXPECT_EQ(s["logDropped"], 5);
    EXPECT_EQ(s["haptics"].size(), engine::HeadlessHaptics::kKeptCalls);
    EXPECT_EQ(s["hapticsDropped"], 2);
}

// What the run writes where the user said must be a new or regular file: the atomic rename would
// otherwise replace a device node (as root), a pipe or a link with a plain file.
TEST_F(HeadlessRunnerTest, StateAndPictureGoOnlyToANewOrRegularFile) {
    namespace fs = std::filesystem;
    const fs::path pipe = files / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path folder = files / "folder";
    fs::create_directory(folder);
    const std::string kept = File("kept.json", "keep me");
    const fs::path link = files / "link.json";
    fs::create_symlink(kept, link);
    const fs::path dangling = files / "dangling.json";
    fs::create_symlink(files / "nothing.json", dangling);

    struct Case {
        fs::path path;
        std::string says;
        fs::file_type stays;
    };
    const std::vector<Case> cases = {
        {"/dev/full", "it is a device, not a file", fs::file_type::character},
        {pipe, "it is a named pipe, not a file", fs::file_type::fifo},
        {folder, "it is a folder, not a file", fs::file_type::directory},
        {link, "it is a symbolic link, not a file", fs::file_type::symlink},
        {dangling, "it is a symbolic link, not a file", fs::file_type::symlink},
    };
    for (const char* option : {"--state-out", "--screenshot"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(option) + " " + c.path.string());
            NewProcess();
            journal = {};
            EXPECT_EQ(Run(Headless({"--scene", "Probe", "--frames", "1", option, c.path.string()})),
                      2);
            EXPECT_EQ(Lines(err.str()), 1) << err.str();
            EXPECT_THAT(err.str(), ::testing::HasSubstr(std::string(option) + " " +
                                                        c.path.string() + ": " + c.says));
            EXPECT_EQ(journal.levelAtAwake, -1) << "refused before the run";
            EXPECT_EQ(fs::symlink_status(c.path).type(), c.stays);
        }
    EXPECT_EQ(engine::test::TempFolder::ReadText(kept), "keep me");
    EXPECT_FALSE(fs::exists(files / "nothing.json"));

    // Something planted at the path during the run is refused when the file is written.
    std::string error;
    EXPECT_FALSE(StateWriter::Write(pipe, nlohmann::json::object(), error));
    EXPECT_THAT(error, ::testing::HasSubstr(pipe.string() + ": it is a named pipe"));
    EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
    EXPECT_TRUE(StateWriter::Write(files / "new.json", nlohmann::json::object(), error)) << error;
}

}  // namespace
}  // namespace app::test
