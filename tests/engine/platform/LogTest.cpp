/*
 * Checks where a log line ends up: in the list kept in memory, on stderr, and in a file while one
 * is open. The level threshold decides whether a line is kept at all, and stderr is stricter by
 * default. The file and stderr put the level's name before the text; memory holds the text alone.
 * All of it is state of the process, so most tests first turn stderr off, and their exact line
 * counts need a list that starts empty.
 */
#include "engine/platform/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/platform/TempFolder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class LogTest : public ::testing::Test {};

TEST_F(LogTest, KeepsPlainSingleLinesAtOrAboveTheThreshold) {
    Log::SetStderr(false);
    Log::Debug("hidden by default");
    Log::Info("Cannot exchange for speed upgrade");
    // Each line-break character becomes one space, so "\n" leaves one and "\r\n" leaves two, as
    // the expected text shows.
    Log::Warning("two\nlines\r\njoined");
    // The threshold works on later calls only: the warning already kept stays in the list.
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
    // This switch silences stderr for errors too, while the warning echoed before it stays in the
    // captured text.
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
    // The second open must append: a truncating one would lose "first". The line logged between
    // the two opens is missing from the file for good, not written later.
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Error("second");
    Log::CloseFile();

    EXPECT_EQ(test::TempFolder::ReadText(file), "info: first\nerror: second\n");
}

TEST_F(LogTest, UnopenableFileIsAWarningNotACrash) {
    Log::SetStderr(false);
    test::TempFolder dir;
    // A plain file stands where a folder is needed, so the folders for the log cannot be made,
    // whatever rights the test runs with.
    test::TempFolder::WriteText(dir / "plain", "");
    EXPECT_FALSE(Log::OpenFile(dir / "plain/sub/x.log"));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_THAT(Log::Lines()[0], ::testing::HasSubstr((dir / "plain/sub/x.log").string()));
    Log::Info("still works");
    EXPECT_EQ(Log::Lines().size(), 2u);
}

// The window log sits in a folder of the user's; whatever is planted at its name is not
// appended to: a link would grow the file it points at, a second name another user's file.
TEST_F(LogTest, TheFileIsNeverWrittenThroughALinkOrASecondName) {
    namespace fs = std::filesystem;
    Log::SetStderr(false);
    struct Case {
        const char* name;
        void (*plant)(const fs::path& log, const fs::path& victim);
        const char* says;
    };
    // The pipe matters because opening one for writing only normally waits for a reader: a plain
    // open could hang the run instead of failing.
    const Case cases[] = {
        {"symbolic link", [](auto& log, auto& victim) { fs::create_symlink(victim, log); },
         "it is a symbolic link, not a file"},
        {"hard link", [](auto& log, auto& victim) { fs::create_hard_link(victim, log); },
         "it has a second name (a hard link)"},
        {"folder", [](auto& log, auto&) { fs::create_directory(log); }, "it is a folder"},
        {"pipe", [](auto& log, auto&) { ::mkfifo(log.c_str(), 0600); }, "it is a named pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two lines counted below belong to one case: the refusal, then "a line". Without
        // this, earlier cases' lines would add up and the first line would name the wrong file.
        Log::Clear();
        test::TempFolder dir;
        const fs::path log = dir / "frostmine.log", victim = dir / "victim";
        test::TempFolder::WriteText(victim, "theirs\n");
        c.plant(log, victim);
        EXPECT_FALSE(Log::OpenFile(log));
        Log::Info("a line");
        Log::CloseFile();
        EXPECT_EQ(test::TempFolder::ReadText(victim), "theirs\n");
        ASSERT_EQ(Log::Lines().size(), 2u);
        EXPECT_THAT(Log::Lines()[0],
                    HasSubstr("Cannot open log file " + log.string() + ": " + c.says));
    }
}

TEST_F(LogTest, AFullFileIsMovedAsideAndBegunAfresh) {
    namespace fs = std::filesystem;
    Log::SetStderr(false);
    test::TempFolder dir;
    const fs::path log = dir / "frostmine.log", old = dir / "frostmine.log.1";
    ASSERT_TRUE(Log::OpenFile(log, 40));
    Log::Info("0123456789012345678901234567");  // 35 bytes with "info: " and the newline
    Log::Info("second");                        // would pass 40: the file turns over first
    // "second" takes 13 bytes and "third" 12, so the file stands at 25 of 40. The next line's 35
    // would make 60, so the file turns over again before that line is written.
    Log::Info("third");
    EXPECT_EQ(test::TempFolder::ReadText(old), "info: 0123456789012345678901234567\n");
    EXPECT_EQ(test::TempFolder::ReadText(log), "info: second\ninfo: third\n");
    Log::Info("0123456789012345678901234567");  // one copy is kept: this replaces NAME.1
    EXPECT_EQ(test::TempFolder::ReadText(old), "info: second\ninfo: third\n");
    Log::CloseFile();

    // A file already at its size when opened turns over at once.
    test::TempFolder::WriteText(log, std::string(50, 'x') + "\n");
    ASSERT_TRUE(Log::OpenFile(log, 40));
    Log::Info("fresh");
    Log::CloseFile();
    EXPECT_EQ(test::TempFolder::ReadText(log), "info: fresh\n");
    // 50 characters and a newline: the whole earlier file was moved, replacing the copy that was
    // there.
    EXPECT_EQ(fs::file_size(old), 51u);
}

// A long run logs without end; memory keeps the newest lines within a size, each line cut.
TEST_F(LogTest, MemoryKeepsTheNewestLinesWithinItsBounds) {
    Log::SetStderr(false);
    for (size_t i = 0; i < Log::kMaxKeptLines + 5; ++i) Log::Info("line " + std::to_string(i));
    std::vector<std::string> lines = Log::Lines();
    ASSERT_EQ(lines.size(), Log::kMaxKeptLines);
    EXPECT_EQ(lines.front(), "line 5");
    EXPECT_EQ(lines.back(), "line " + std::to_string(Log::kMaxKeptLines + 4));
    EXPECT_EQ(Log::DroppedLines(), 5u);

    Log::Clear();
    Log::Info(std::string(100000, 'a'));
    lines = Log::Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The note on the cut comes on top of kMaxLineLength, so a kept line can be somewhat longer
    // than that limit. Its number counts the bytes left out.
    EXPECT_EQ(lines[0], std::string(Log::kMaxLineLength, 'a') + " ... (" +
                            std::to_string(100000 - Log::kMaxLineLength) + " more bytes)");
    // A cut never splits a character of several bytes.
    Log::Info(std::string(Log::kMaxLineLength - 1, 'a') + "\xc3\xa9");
    // The character takes two bytes and only the first would fit, so both go. The text ends one
    // byte short of the limit, and the space in the last place is the start of the note on the
    // cut.
    EXPECT_EQ(Log::Lines().back().substr(0, Log::kMaxLineLength),
              std::string(Log::kMaxLineLength - 1, 'a') + " ");

    Log::Clear();
    for (int i = 0; i < 1000; ++i) Log::Info(std::string(4000, 'b'));
    size_t bytes = 0;
    for (const std::string& l : Log::Lines()) bytes += l.size();
    EXPECT_LE(bytes, Log::kMaxKeptBytes);
    // Old lines go only until the rest fits, so the room left over is less than one 4000-byte
    // line. Dropping more than needed would fail here.
    EXPECT_GT(bytes, Log::kMaxKeptBytes - 4000);
}

TEST_F(LogTest, ParseLevelKnowsTheFourNames) {
    struct Case {
        const char* text;
        bool ok;
        Log::Level level;
    };
    // Names match whole and in lower case only. The refused rows expect Info, which is what the
    // variable held before the call.
    const Case cases[] = {
        {"debug", true, Log::Level::Debug},     {"info", true, Log::Level::Info},
        {"warning", true, Log::Level::Warning}, {"error", true, Log::Level::Error},
        {"Warning", false, Log::Level::Info},   {"warn", false, Log::Level::Info},
        {"", false, Log::Level::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log::Level level = Log::Level::Info;
        EXPECT_EQ(Log::ParseLevel(c.text, level), c.ok);
        EXPECT_EQ(level, c.level);
    }
}

}  // namespace
}  // namespace engine
