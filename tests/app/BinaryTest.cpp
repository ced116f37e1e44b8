// The built binary, run as a user runs it: exit codes and the one-line errors for bad flags,
// a missing scene and a missing display, the version line, and a run stopped by a signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/app/AppTestSupport.h"
#include "tests/app/BinaryRun.h"

namespace app::test {
namespace {

int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(BinaryTest, ExitCodesAndOneLineErrors) {
    engine::test::TempFolder data;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string errMentions;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, 2, "--bogus"},
        {{"--headless", "--data-dir", data.path.string(), "--scene", "NoSuchScene"},
         1,
         "NoSuchScene"},
        {{"validate", (data / "no-assets").string()}, 1, "no-assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const BinaryRun r = BinaryRun::Of(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.errMentions), std::string::npos) << r.err;
        if (c.args[0] != "validate") {
            EXPECT_EQ(LineCount(r.err), 1) << r.err;
        }
    }

    const BinaryRun v = BinaryRun::Of({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out, "frostmine " FROSTMINE_VERSION "\n");
}

TEST(BinaryTest, WindowWithoutADisplayIsOneErrorLine) {
#ifndef FROSTMINE_HAS_FRONTEND
    GTEST_SKIP() << "this build has no window support (sanitizer builds leave the front end out)";
#endif
    engine::test::TempFolder state;
    engine::test::TempFolder data;
    // No DISPLAY, no WAYLAND_DISPLAY, no XDG_RUNTIME_DIR: what a server or a container has.
    const BinaryRun r = BinaryRun::Of({"--data-dir", data.path.string()},
                                      {"XDG_STATE_HOME=" + state.path.string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    // Nothing was started, so nothing was written.
    EXPECT_TRUE(std::filesystem::is_empty(state.path));
    EXPECT_TRUE(std::filesystem::is_empty(data.path));
}

TEST(BinaryTest, AnotherAssetsFolderIsUsedWhenNamed) {
    engine::test::TempFolder data;
    const std::string assets = std::string(FROSTMINE_TEST_FIXTURES) + "/data/player";
    const BinaryRun run = BinaryRun::Of({"--headless", "--assets", assets, "--scene", "Train",
                                         "--frames", "3", "--data-dir", data.path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("scene \"Train\""), std::string::npos) << run.out;

    const BinaryRun own =
        BinaryRun::Of({"--headless", "--scene", "Train", "--data-dir", data.path.string()});
    EXPECT_EQ(own.exitCode, 1) << "the game's own assets have no such scene";

    const BinaryRun missing = BinaryRun::Of({"--headless", "--assets", (data / "none").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(LineCount(missing.err), 1) << missing.err;
    EXPECT_NE(missing.err.find((data / "none").string()), std::string::npos) << missing.err;
}

// Two runs on one data folder: the second says the folder is in use (naming the first one's
// process) and exits with an error before it reads or writes anything; once the first has
// gone, the folder is free again.
TEST(BinaryTest, ASecondRunOnTheSameDataFolderIsRefused) {
    engine::test::TempFolder data;
    engine::test::TempFolder io;
    const std::string pidFile = (io / "pid").string();
    const std::string first =
        std::string("env -i PATH=\"$PATH\" HOME=") + BinaryRun::Quote(io.path.string()) + " " +
        BinaryRun::Quote(FROSTMINE_BINARY) + " --headless --data-dir " +
        BinaryRun::Quote(data.path.string()) + " --frames 100000000 >/dev/null 2>&1 & echo $! >" +
        BinaryRun::Quote(pidFile);
    ASSERT_EQ(std::system(first.c_str()), 0);
    const pid_t pid = std::stoi(engine::test::TempFolder::ReadText(pidFile));
    // Wait until it holds the lock: the lock file names it.
    const std::filesystem::path lock = data / "frostmine.lock";
    for (int i = 0;
         i < 400 && engine::test::TempFolder::ReadText(lock) != std::to_string(pid) + "\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));

    const BinaryRun second = BinaryRun::Of(
        {"--headless", "--data-dir", data.path.string(), "--pref", "Level=4", "--frames", "1"});
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(LineCount(second.err), 1) << second.err;
    EXPECT_NE(second.err.find("in use by another Frostmine (process " + std::to_string(pid) + ")"),
              std::string::npos)
        << second.err;
    // (The first run may write its own keys meanwhile, the level's note it showed.)
    const std::string settings = engine::test::TempFolder::ReadText(data / "settings.json");
    EXPECT_EQ(settings.find("\"Level\""), std::string::npos) << "its --pref wrote nothing:\n"
                                                             << settings;

    const BinaryRun after =
        BinaryRun::Of({"--headless", "--data-dir", data.path.string(), "--frames", "1"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

// A headless run asked to stop (SIGTERM from a service manager, Ctrl+C) ends as a closed window
// does: the quit step saves the level, the state file is written, and it exits 0.
TEST(BinaryTest, AStoppedHeadlessRunSavesAsAClosedWindowDoes) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        engine::test::TempFolder data;
        engine::test::TempFolder io;
        const std::string state = (io / "state.json").string();
        const std::string out = (io / "out").string();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            const std::string home = "HOME=" + io.path.string();
            const std::string dir = data.path.string();
            const char* args[] = {FROSTMINE_BINARY, "--headless",  "--data-dir", dir.c_str(),
                                  "--scene",        "Level1",      "--seconds",  "3000000",
                                  "--state-out",    state.c_str(), nullptr};
            const char* env[] = {home.c_str(), nullptr};
            ::execve(FROSTMINE_BINARY, const_cast<char* const*>(args),
                     const_cast<char* const*>(env));
            ::_exit(127);
        }
        // Stopped once it holds the data folder (the lock file names it) and some time after.
        const std::filesystem::path lock = data / "frostmine.lock";
        for (int i = 0;
             i < 400 && engine::test::TempFolder::ReadText(lock) != std::to_string(child) + "\n";
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);

        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without its quit step";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string said = engine::test::TempFolder::ReadText(out);
        EXPECT_NE(said.find(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"),
                  std::string::npos)
            << said;
        EXPECT_TRUE(std::filesystem::exists(data / "saveFile.dat")) << "the quit step saved";
        const nlohmann::json s =
            nlohmann::json::parse(engine::test::TempFolder::ReadText(state), nullptr, false);
        EXPECT_EQ(s.value("scene", ""), "Level1");
        EXPECT_EQ(s.value("saveFileExists", false), true);
    }
}

}  // namespace
}  // namespace app::test
