// The built binary, run as a user runs it: exit codes and the one-line errors for bad flags,
// a missing scene and a missing display, and the version line.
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
        {{"--headless", "--data-dir", data.path.string(), "--scene", "NoSuchScene"}, 1, "NoSuchScene"},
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
    const BinaryRun r = BinaryRun::Of({"--data-dir", data.path.string()}, {"XDG_STATE_HOME=" + state.path.string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    // Nothing was started, so nothing was written.
    EXPECT_TRUE(std::filesystem::is_empty(state.path));
    EXPECT_TRUE(std::filesystem::is_empty(data.path));
}

}  // namespace
}  // namespace app::test
