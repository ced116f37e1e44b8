// Each level drawn offscreen by the real command (`--headless --screenshot`): its start and a
// moment of play (the bot at work) compared with the reference pictures in tests/fixtures/render
// (its README says how to renew them), no two levels' starts alike, and what holds whatever is
// added to Level1: its sky on top, snow in front, the dashboard.
#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TempFolder.h"
#include "game/support/UtilsGeometry.h"
#include "render/RenderTestSupport.h"
#include "tests/game/levels/ShippedLevels.h"

namespace frontend::test {
namespace {

using engine::Vec4;
using game::test::LevelName;
using game::test::ShippedLevels;

// How the reference pictures are made (tests/fixtures/render/README.md and
// tools/render_refs.sh use the same arguments).
std::vector<std::string> StartShot(int level) {
    return {"--pref", "Level=" + std::to_string(level), "--frames", "150"};
}
std::vector<std::string> PlayShot(int level) {
    return {"--pref", "Level=" + std::to_string(level), "--autoplay", "--seconds", "40"};
}

class LevelShots : public RenderTest {
  protected:
    // Runs the game headless from an empty data folder and reads its last frame back.
    engine::Texture2D Shoot(std::vector<std::string> args, const std::string& size = "640x360") {
        engine::AssetDatabase::ResetForTests();
        engine::test::TempFolder data;
        const std::string shot = (files / "shot.png").string();
        args.insert(args.begin(), {"--headless", "--data-dir", data.path.string()});
        args.insert(args.end(), {"--resolution", size, "--screenshot", shot});
        std::vector<const char*> argv{"frostmine"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        EXPECT_EQ(app::App::Run(int(argv.size()), argv.data(), out, err), 0) << err.str();
        std::string error;
        auto t = engine::Texture2D::Load(shot, error);
        EXPECT_TRUE(t) << error;
        return t ? *t : engine::Texture2D();
    }
    void ExpectLikeReference(const engine::Texture2D& now, const std::string& name) {
        std::string error;
        const auto reference =
            engine::Texture2D::Load(std::string(FROSTMINE_TEST_FIXTURES "/render/") + name, error);
        ASSERT_TRUE(reference) << error << " (tests/fixtures/render/README.md says how to make it)";
        // Drivers may round edges differently: up to 3 % of the pixels may differ.
        EXPECT_TRUE(game::UtilsGeometry::CompareTexture2D(now, *reference, 0.03f))
            << "the picture no longer looks like tests/fixtures/render/" << name
            << "; if the change is meant, renew the references as its README says";
    }

    engine::test::TempFolder files;
};

class LevelRenderTest : public LevelShots, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRenderTest, TheStartLooksLikeItsReference) {
    ExpectLikeReference(Shoot(StartShot(GetParam())), LevelName(GetParam()) + "-start.png");
}

TEST_P(LevelRenderTest, AMomentOfPlayLooksLikeItsReference) {
    ExpectLikeReference(Shoot(PlayShot(GetParam())), LevelName(GetParam()) + "-play.png");
}

// Every level the game ships, and a new one with them (its pictures made by
// tools/render_refs.sh).
INSTANTIATE_TEST_SUITE_P(Levels, LevelRenderTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return LevelName(info.param); });

/// Mean difference of two pictures of one size, over the colour channels, 0 (same) .. 1.
float Distance(const engine::Texture2D& a, const engine::Texture2D& b) {
    const std::vector<Vec4> pa = a.GetPixels(), pb = b.GetPixels();
    if (pa.size() != pb.size() || pa.empty()) return 1;
    double sum = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        sum +=
            std::abs(pa[i].r - pb[i].r) + std::abs(pa[i].g - pb[i].g) + std::abs(pa[i].b - pb[i].b);
    return float(sum / (3.0 * double(pa.size())));
}

// Each level is a place of its own at a glance: its start differs from every other level's by
// far more than two drawings of one level do (the dashboard is the same in all of them).
TEST_F(LevelShots, NoTwoLevelsStartAlike) {
    const std::vector<int> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 2u);
    std::vector<engine::Texture2D> starts;
    for (int level : levels) starts.push_back(Shoot(StartShot(level), "320x180"));
    EXPECT_LT(Distance(starts[0], Shoot(StartShot(levels[0]), "320x180")), 0.01f)
        << "one level drawn twice";
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j)
            EXPECT_GT(Distance(starts[i], starts[j]), 0.08f)
                << LevelName(levels[i]) << " and " << LevelName(levels[j])
                << " look alike at their start";
}

TEST_F(LevelShots, Level1ShowsSkySnowAndTheDashboard) {
    const engine::Texture2D t = Shoot(StartShot(1));
    ASSERT_EQ(t.Width(), 640);
    ASSERT_EQ(t.Height(), 360);
    auto count = [&](int y0, int y1, auto&& pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < t.Width(); ++x) n += pred(t.GetPixel(x, y));
        return n;
    };
    const int rowPixels = t.Width();
    auto sky = [](Vec4 c) { return c.b > 0.8f && c.r > 0.55f && c.b >= c.g && c.g >= c.r - 0.02f; };
    auto snow = [](Vec4 c) { return c.r > 0.8f && c.g > 0.85f && c.b > 0.9f; };
    auto panel = [](Vec4 c) { return c.b < 0.45f && c.r < 0.3f && c.b > c.r; };
    EXPECT_GT(count(0, 8, sky), rowPixels * 8 / 3) << "sky along the top";
    EXPECT_GT(count(300, 360, snow), rowPixels * 60 / 3) << "snow in front of the camera";
    EXPECT_GT(count(5, 45, panel), 1200) << "the dashboard's panels";
}

TEST_F(LevelShots, AScreenshotThatCannotBeWrittenFailsTheRun) {
    engine::test::TempFolder data;
    const std::string shot = (files / "no/such/folder/shot.png").string();
    const std::vector<std::string> args = {"--headless", "--data-dir",   data.path.string(),
                                           "--scene",    "Level1",       "--frames",
                                           "1",          "--screenshot", shot};
    std::vector<const char*> argv{"frostmine"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(app::App::Run(int(argv.size()), argv.data(), out, err), 1);
    const std::string said = err.str();
    EXPECT_NE(said.find("--screenshot"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace frontend::test
