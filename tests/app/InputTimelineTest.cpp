// The input timeline: each action lands at the start of the first frame whose unscaled time
// reaches its `t`, and a bad line stops the run before it starts, naming file and line.
#include "app/InputTimeline.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

#include "tests/app/AppTestSupport.h"

namespace app::test {
namespace {

using engine::test::TempFolder;
using ::testing::HasSubstr;

using InputTimelineTest = AppTest;

// The frame numbers (1-based) in which the probe saw "space" pressed.
std::vector<uint64_t> SpaceFrames(const ProbeJournal& j) {
    std::vector<uint64_t> out;
    for (const FrameSeen& f : j.frames)
        if (f.space) out.push_back(f.frame);
    return out;
}

TEST_F(InputTimelineTest, ActionAppliesInTheFirstFrameReachingItsTime) {
    // At 30 fps frame k runs at k/30 s: 0.1 s is frame 3 exactly, 0.11 s is frame 4, 0 is frame 1.
    const std::string timeline = File("t.jsonl",
                                      "{\"t\": 0.11, \"key\": \"space\"}\n"
                                      "\n"
                                      "{\"t\": 0, \"key\": \"space\"}\n"
                                      "{\"t\": 0.1, \"key\": \"space\"}\n"
                                      "{\"t\": 0.2, \"axis\": \"Vertical\", \"value\": 1}\n"
                                      "{\"t\": 0.3, \"axis\": \"Vertical\", \"value\": 0}\n"
                                      "{\"t\": 0.2, \"joystick\": [0.3, -0.9]}\n"
                                      "{\"t\": 0.25, \"focus\": false}\n"
                                      "{\"t\": 0.25, \"pause\": true}\n"
                                      "{\"t\": 0.26, \"focus\": true}\n"
                                      "{\"t\": 99, \"key\": \"space\"}\n");
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "12", "--input", timeline, "--debug"})),
              0)
        << err.str();
    ASSERT_EQ(journal.frames.size(), 12u);
    EXPECT_EQ(SpaceFrames(journal), (std::vector<uint64_t>{1, 3, 4}));  // a press lasts one frame
    for (const FrameSeen& f : journal.frames) {
        SCOPED_TRACE(f.frame);
        EXPECT_EQ(f.vertical, f.frame >= 6 && f.frame < 9 ? 1.0f : 0.0f);
        EXPECT_EQ(f.joystickV, f.frame >= 6 ? -0.9f : 0.0f);
    }
    // Focus and pause reach the scene before the frame runs: after frame 7, before frame 8
    // (7.5 frames is 0.25 s, 7.8 frames is 0.26 s).
    EXPECT_EQ(journal.events, (std::vector<std::string>{"focus false@7", "pause true@7",
                                                        "focus true@7", "quit@12"}));
}

TEST_F(InputTimelineTest, FailedClickIsOneLogLineAndTheRunGoesOn) {
    const std::string timeline = File("t.jsonl", "{\"t\": 0.05, \"click\": \"Canvas/Missing\"}\n");
    ASSERT_EQ(Run(Headless({"--scene", "Probe", "--frames", "3", "--input", timeline})), 0)
        << err.str();
    EXPECT_EQ(journal.frames.size(), 3u);
    int clickLines = 0;
    for (const std::string& l : engine::Log::Lines())
        if (l.find("Canvas/Missing") != std::string::npos) {
            ++clickLines;
            EXPECT_NE(l.find("t.jsonl:1"), std::string::npos) << l;
        }
    EXPECT_EQ(clickLines, 1);
}

TEST_F(InputTimelineTest, BadLineExitsTwoNamingFileAndLineBeforeRunning) {
    struct Case {
        std::string line;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"{\"t\": 1, \"key\": \"space\"", "not JSON"},
        {"[1, 2]", "object"},
        {"{\"key\": \"space\"}", "\"t\""},
        {"{\"t\": -1, \"key\": \"space\"}", "\"t\""},
        {"{\"t\": \"soon\", \"key\": \"space\"}", "\"t\""},
        {"{\"t\": 1}", "no action"},
        {"{\"t\": 1, \"key\": \"space\", \"pause\": true}", "one action"},
        {"{\"t\": 1, \"key\": \"space\", \"hold\": true}", "hold"},
        {"{\"t\": 1, \"key\": \"\"}", "key"},
        {"{\"t\": 1, \"key\": \"notakey\"}", "unknown key \"notakey\""},
        {"{\"t\": 1, \"click\": 3}", "click"},
        {"{\"t\": 1, \"axis\": \"Vertical\"}", "value"},
        {"{\"t\": 1, \"axis\": \"Vertical\", \"value\": \"up\"}", "value"},
        {"{\"t\": 1, \"axis\": \"Sideways\", \"value\": 1}", "Horizontal"},
        {"{\"t\": 1, \"joystick\": [0.3]}", "joystick"},
        {"{\"t\": 1, \"joystick\": [0.3, \"x\"]}", "joystick"},
        {"{\"t\": 1, \"focus\": 0}", "focus"},
        {"{\"t\": 1, \"pause\": \"yes\"}", "pause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NewProcess();
        journal = {};
        const std::string timeline =
            File("bad.jsonl", "{\"t\": 0, \"key\": \"r\"}\n\n" + c.line + "\n");
        EXPECT_EQ(Run(Headless({"--scene", "Probe", "--input", timeline, "--pref", "Level=3"})), 2);
        EXPECT_EQ(Lines(err.str()), 1) << err.str();
        EXPECT_NE(err.str().find(timeline + ":3: "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.mentions), std::string::npos) << err.str();
        // Before running means before anything is written or woken.
        EXPECT_EQ(journal.levelAtAwake, -1);
        EXPECT_FALSE(std::filesystem::exists(data.path / "settings.json"));
    }

    EXPECT_EQ(Run(Headless({"--scene", "Probe", "--input", (files / "missing.jsonl").string()})),
              2);
    EXPECT_NE(err.str().find("missing.jsonl"), std::string::npos) << err.str();
}

// Only a regular file of bounded size is a timeline: a device would be read without end, a
// pipe would hang the start, and a folder is no empty timeline.
TEST_F(InputTimelineTest, AnythingButABoundedFileIsRefusedBeforeTheRun) {
    const std::filesystem::path folder = files / "timelines";
    std::filesystem::create_directory(folder);
    const std::filesystem::path pipe = files / "pipe.jsonl";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path huge = files / "huge.jsonl";
    TempFolder::WriteText(huge, "{\"t\": 0, \"key\": \"r\"}\n");
    std::filesystem::resize_file(huge, InputTimeline::kMaxFileBytes + 1);  // sparse: no disk
    const std::filesystem::path link = files / "link.jsonl";
    std::filesystem::create_symlink(File("real.jsonl", "{\"t\": 0, \"key\": \"r\"}\n"), link);

    struct Case {
        std::filesystem::path input;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"/dev/zero", "it is a device, not a file"},
        {folder, "it is a folder, not a file"},
        {pipe, "it is a named pipe, not a file"},
        {huge, "it holds 16.0 MiB, more than the 16 MiB it may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        NewProcess();
        journal = {};
        EXPECT_EQ(Run(Headless({"--scene", "Probe", "--input", c.input.string()})), 2);
        EXPECT_EQ(Lines(err.str()), 1) << err.str();
        EXPECT_THAT(err.str(),
                    HasSubstr(c.input.string() + ": cannot read the input timeline: " + c.says));
        EXPECT_EQ(journal.levelAtAwake, -1) << "nothing ran";
    }

    NewProcess();
    journal = {};
    EXPECT_EQ(
        Run(Headless({"--scene", "Probe", "--frames", "2", "--input", link.string(), "--debug"})),
        0)
        << "a link to a timeline file is read as the file: " << err.str();
}

// The debug keys are a developer's: a timeline presses them only in a run with --debug, and says
// so before the run otherwise. Escape and a gamepad's Start (the settings screen) are a player's.
TEST_F(InputTimelineTest, DebugKeysNeedDebugAndThePlayersMenuKeysDoNot) {
    const std::string player = File("menu.jsonl",
                                    "{\"t\": 0, \"key\": \"escape\"}\n"
                                    "{\"t\": 0.05, \"key\": \"Gamepad Start\"}\n");
    EXPECT_EQ(Run(Headless({"--scene", "Probe", "--frames", "3", "--input", player})), 0)
        << err.str();

    NewProcess();
    journal = {};
    const std::string debug = File("debug.jsonl",
                                   "{\"t\": 0, \"key\": \"escape\"}\n"
                                   "{\"t\": 0.1, \"key\": \"C\"}\n");
    EXPECT_EQ(Run(Headless({"--scene", "Probe", "--frames", "3", "--input", debug})), 2);
    EXPECT_EQ(Lines(err.str()), 1) << err.str();
    EXPECT_THAT(err.str(), HasSubstr(debug + ":2: the key \"C\" is a debug key; it acts only with "
                                             "--debug"));
    EXPECT_EQ(journal.levelAtAwake, -1) << "nothing ran";
}

}  // namespace
}  // namespace app::test
