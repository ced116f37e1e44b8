/*
 * Checks which messages the log keeps in memory and which of them also reach stderr and a file.
 * Level, stderr switch, open file and kept lines are all static state, so most tests first turn
 * stderr off and set what they depend on.
 */
#include "engine/platform/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

class LogTest : public ::testing::Test {};

TEST_F(LogTest, KeepsPlainSingleLinesAtOrAboveTheThreshold) {
    Log::SetStderr(false);
    Log::Debug("hidden by default");
    Log::Info("Cannot exchange for speed upgrade");
    // Each line-break character becomes one space, so "\r\n" leaves two spaces and the message
    // stays on one line.
    Log::Warning("two\nlines\r\njoined");
    Log::SetLevel(Log::Level::Error);
    Log::Warning("below error");
    Log::Error("shown");

    EXPECT_THAT(Log::Lines(),
                ElementsAre("Cannot exchange for speed upgrade", "two lines  joined", "shown"));
    Log::Clear();
    EXPECT_THAT(Log::Lines(), ElementsAre());
}

TEST_F(LogTest, StderrEchoesOnlyProblemsByDefault) {
    Log::ResetForTests();  // the log as the program starts it (the test kit quiets it)
    ::testing::internal::CaptureStderr();
    Log::Info("chatter");
    Log::Warning("problem");
    // Turned off between two problems, so the captured text must hold the warning alone; "chatter"
    // is missing because info lines are not echoed by default.
    Log::SetStderr(false);
    Log::Error("silenced");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: problem\n");
}

TEST_F(LogTest, FileGetsEveryKeptLineWithItsLevelInCreatedFoldersAndIsAppendedTo) {
    Log::SetStderr(false);
    test::TempFolder dir;
    auto file = dir / "state/frostmine/frostmine.log";

    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("first");
    Log::CloseFile();
    Log::Info("not in the file");
    // Opening the same file again must append: had it been cut to nothing, "info: first" would be
    // gone from the text below.
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Error("second");
    Log::CloseFile();

    EXPECT_EQ(test::TempFolder::ReadText(file), "info: first\nerror: second\n");
}

TEST_F(LogTest, UnopenableFileIsAWarningNotACrash) {
    Log::SetStderr(false);
    test::TempFolder dir;
    test::TempFolder::WriteText(dir / "plain", "");
    // plain is a file, so the folder plain/sub cannot be made below it and opening fails before
    // there is a log file.
    EXPECT_FALSE(Log::OpenFile(dir / "plain/sub/x.log"));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], ::testing::HasSubstr((dir / "plain/sub/x.log").string()));
    Log::Info("still works");
    EXPECT_EQ(Log::Lines().size(), 2u);
}

TEST_F(LogTest, ParseLevelKnowsTheFourNames) {
    struct Case {
        const char* text;
        bool ok;
        Log::Level level;
    };
    const Case cases[] = {
        {"debug", true, Log::Level::Debug},     {"info", true, Log::Level::Info},
        {"warning", true, Log::Level::Warning}, {"error", true, Log::Level::Error},
        {"Warning", false, Log::Level::Info},   {"warn", false, Log::Level::Info},
        {"", false, Log::Level::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Preset to Info so that a rejected name can be seen to leave it alone, which is why the
        // failing rows expect Info.
        Log::Level level = Log::Level::Info;
        EXPECT_EQ(Log::ParseLevel(c.text, level), c.ok);
        EXPECT_EQ(level, c.level);
    }
}

}  // namespace
}  // namespace engine
