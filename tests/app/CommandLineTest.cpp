// The command-line rules: bad arguments give one line and exit 2, help and version exit 0,
// and what parses lands in Options as given.
#include "app/CommandLine.h"

#include "tests/app/AppTestSupport.h"

namespace app::test {
namespace {

using CommandLineTest = AppTest;

// The rows leave out the program name, unlike the argv arrays handed to CommandLine::Parse further
// down.
struct BadArgs {
    std::vector<std::string> args;
    std::string mentions;  // a word the error line must contain
};

// The rows go through Run, so the parsing, the message and the exit code are checked together. The
// expected word tells which rule fired: "--frames 5" alone must name --headless, the flag it
// lacks, while "validate --headless" must name the flag that does not belong there.
TEST_F(CommandLineTest, BadArgumentsGiveOneLineAndExitTwo) {
    // Several rows sit right at a limit. Level=2147483648 is one past the largest 32-bit int and
    // fails as a number, while LevelSpeed=2147483647 still fits and fails on that key's own range,
    // 0..11. Likewise 100000001 frames is one too many; the parsing test below takes 100000000.
    const std::vector<BadArgs> cases = {
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"stray"}, "stray"},
        {{"--headless", "--frames", "5", "--seconds", "1"}, "--seconds"},
        {{"--frames", "5"}, "--headless"},
        {{"--state-out", "s.json"}, "--headless"},
        {{"--autoplay"}, "--headless"},
        {{"validate", "--autoplay"}, "--autoplay"},
        {{"--headless", "--autoplay=wander"}, "wander"},
        {{"--headless", "--frames", "-1"}, "--frames"},
        {{"--headless", "--frames", "many"}, "--frames"},
        {{"--headless", "--seconds", "-0.5"}, "--seconds"},
        {{"--headless", "--seconds", "nan"}, "--seconds"},
        {{"--pref", "Level"}, "KEY=INT"},
        {{"--pref", "=3"}, "KEY=INT"},
        {{"--pref", "Level="}, "Level"},
        {{"--pref", "Level=6x"}, "Level"},
        {{"--pref", "Level=2147483648"}, "32-bit"},
        {{"--pref", "Level=-5"}, "--pref Level: -5 is outside 1..2147483647"},
        {{"--pref", "Coin=-40"}, "outside 0.."},
        {{"--pref", "LevelSpeed=2147483647"}, "outside 0..11"},
        {{"--headless", "--frames", "99999999999999999999"},
         "--frames 99999999999999999999 is outside 0.."},
        {{"--headless", "--frames", "100000001"}, "outside 0..100000000"},
        {{"--headless", "--frames", "1e9"}, "whole number"},
        {{"--headless", "--seconds", "1e300"}, "--seconds"},
        {{"--assets", ""}, "--assets"},
        {{"save", "check", "x.dat", "--assets", "a"}, "--assets"},
        {{"validate", "a", "--assets", "b"}, "not both"},
        {{"--log-level", "loud"}, "loud"},
        {{"--scene", ""}, "--scene"},
        {{"validate", "--headless"}, "--headless"},
        {{"validate", "a", "b"}, "b"},
        {{"--screenshot", "shot.png"}, "--headless"},
        {{"--headless", "--screenshot", ""}, "--screenshot"},
        {{"--headless", "--fullscreen"}, "--fullscreen"},
        {{"--resolution", "1280"}, "WxH"},
        {{"--resolution", "0x720"}, "WxH"},
        {{"--resolution", "1280x-720"}, "WxH"},
        {{"--resolution", "99999x720"}, "WxH"},
        {{"--resolution", "12a0x720"}, "WxH"},
        {{"validate", "--resolution", "10x10"}, "--resolution"},
    };
    for (const BadArgs& c : cases) {
        // All rows share the same assertions, so the trace has to say which arguments failed.
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(Run(c.args), 2);
        // This needs err to hold the text of the current row alone: lines left from earlier rows
        // would push the count past 1.
        EXPECT_EQ(Lines(err.str()), 1) << err.str();
        EXPECT_NE(err.str().find(c.mentions), std::string::npos) << err.str();
        // Errors stay off stdout, so a script that captures the output cannot take one for a
        // result.
        EXPECT_EQ(out.str(), "");
    }
    // Nothing ran, so nothing was written.
    EXPECT_TRUE(std::filesystem::is_empty(data.path));
}

TEST_F(CommandLineTest, HelpAndVersionPrintAndExitZero) {
    EXPECT_EQ(Run({"--version"}), 0);
    // Compared whole: the version macro is a string literal that the compiler joins with its
    // neighbours.
    EXPECT_EQ(out.str(), "frostmine " FROSTMINE_VERSION "\n");
    EXPECT_EQ(Run({"--help"}), 0);
    // Help is only searched for the flag names, so its wording and layout can change freely. A
    // flag missing from this list is not checked.
    for (const char* word :
         {"--headless", "--data-dir", "--scene", "--pref", "--frames", "--seconds", "--input",
          "--state-out", "--autoplay", "--log-level", "validate"})
        EXPECT_NE(out.str().find(word), std::string::npos) << word;
    EXPECT_EQ(err.str(), "");
}

// Calls Parse directly instead of Run, so the Options themselves can be inspected and no game
// starts. The streams o and e are shared by all the calls and not cleared between them, so a
// failure message may also hold text from an earlier call.
TEST_F(CommandLineTest, ParsedOptionsKeepWhatWasAsked) {
    std::ostringstream o, e;
    const char* argv[] = {"frostmine", "--headless", "--data-dir",  "rel/dir",
                          "--pref",    "Level=6",    "--pref",      "Coin=40",
                          "--pref",    "Level=+7",   "--log-level", "debug",
                          "--pref",    "Sound=-3",   "--frames",    "100000000"};
    CommandLine::Result r = CommandLine::Parse(static_cast<int>(std::size(argv)), argv, o, e);
    ASSERT_TRUE(r.options) << e.str();
    // A reference into r, which is assigned again for each later command line. Use opt only up to
    // the first of those; after it, the values are no longer those of argv.
    const Options& opt = *r.options;
    EXPECT_EQ(opt.mode, Options::Mode::Headless);
    // No --scene was given, so this is the default start scene.
    EXPECT_EQ(opt.scene, "Load");
    // The highest frame count allowed is itself accepted.
    EXPECT_EQ(opt.FrameLimit(), Options::kMaxFrames);
    EXPECT_FALSE(opt.seconds);
    ASSERT_TRUE(opt.dataDir);
    // The relative "rel/dir" comes back absolute, so it no longer hangs on the current folder at
    // the time of use.
    EXPECT_TRUE(opt.dataDir->is_absolute());
    EXPECT_EQ(opt.dataDir->filename(), "dir");
    // Pairs keep the order of the command line and repeats are not merged: Level stays in the list
    // as 6 and then as 7, the latter read from "+7".
    const std::vector<std::pair<std::string, int>> prefs{
        {"Level", 6},
        {"Coin", 40},
        {"Level", 7},
        {"Sound", -3}};  // a key the game does not read: as given
    EXPECT_EQ(opt.prefs, prefs);
    EXPECT_EQ(opt.logLevel, engine::Log::Level::Debug);
    EXPECT_FALSE(opt.autoplay);

    // From here on the counts are written by hand. Each must equal the array's length, program
    // name included; the arrays have no closing null pointer, so a larger count would let Parse
    // read past the end.
    const char* bot[] = {"frostmine", "--headless", "--autoplay", "--seconds", "5"};
    r = CommandLine::Parse(5, bot, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_TRUE(r.options->autoplay);
    EXPECT_FALSE(r.options->autoplayGuide);
    EXPECT_EQ(r.options->seconds, 5.0);
    // The guide and newcomer forms each turn autoplay on as well, and set their own flag without
    // the other's.
    const char* guided[] = {"frostmine", "--headless", "--autoplay=guide"};
    r = CommandLine::Parse(3, guided, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_TRUE(r.options->autoplay);
    EXPECT_TRUE(r.options->autoplayGuide);
    EXPECT_FALSE(r.options->autoplayNewcomer);
    const char* newcomer[] = {"frostmine", "--headless", "--autoplay=newcomer"};
    r = CommandLine::Parse(3, newcomer, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_TRUE(r.options->autoplay);
    EXPECT_FALSE(r.options->autoplayGuide);
    EXPECT_TRUE(r.options->autoplayNewcomer);

    const char* validate[] = {"frostmine", "validate", "some/assets", "--log-level", "error"};
    r = CommandLine::Parse(5, validate, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_EQ(r.options->mode, Options::Mode::Validate);
    // A folder given right after validate is kept as typed, not made absolute as --data-dir and
    // --assets are.
    EXPECT_EQ(r.options->validateDir, "some/assets");
    EXPECT_EQ(r.options->logLevel, engine::Log::Level::Error);

    // Options may stand before the command word. With no folder after validate, the one from
    // --assets is checked; giving both is an error in the table above.
    const char* other[] = {"frostmine", "--assets", "mod/assets", "validate"};
    r = CommandLine::Parse(4, other, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_TRUE(r.options->assetsDir.is_absolute());
    EXPECT_EQ(r.options->validateDir, r.options->assetsDir) << "validate checks the folder named";

    // With neither --headless nor validate the mode is Window, and the size falls back to 1280 by
    // 720.
    const char* window[] = {"frostmine", "--scene", "Level2"};
    r = CommandLine::Parse(3, window, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_EQ(r.options->mode, Options::Mode::Window);
    EXPECT_EQ(r.options->scene, "Level2");
    EXPECT_FALSE(r.options->dataDir);
    EXPECT_EQ(r.options->width, 1280);
    EXPECT_EQ(r.options->height, 720);
    EXPECT_FALSE(r.options->fullscreen);

    // A capital X separates width and height just as a small one does.
    const char* sized[] = {"frostmine", "--resolution", "800X600", "--fullscreen"};
    r = CommandLine::Parse(4, sized, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_EQ(r.options->width, 800);
    EXPECT_EQ(r.options->height, 600);
    EXPECT_TRUE(r.options->fullscreen);

    // --resolution goes with --headless here, whereas --fullscreen is refused with it.
    const char* shot[] = {"frostmine", "--headless",   "--screenshot",
                          "out.png",   "--resolution", "640x360"};
    r = CommandLine::Parse(6, shot, o, e);
    ASSERT_TRUE(r.options) << e.str();
    EXPECT_EQ(r.options->screenshot, std::filesystem::path("out.png"));
    EXPECT_EQ(r.options->width, 640);
}

}  // namespace
}  // namespace app::test
