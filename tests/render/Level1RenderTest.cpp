// The levels drawn offscreen by the real command (`--headless --screenshot`): each level's start
// and a moment of play from a fixed timeline, compared with the reference pictures in
// tests/fixtures/render (its README says how to renew them), plus checks on Level1 that hold
// whatever is added to it: snow round the player, the UI.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TempFolder.h"
#include "game/core/Utils.h"
#include "render/RenderTestSupport.h"

namespace frontend::test {
namespace {

using engine::Vec4;

class Level1RenderTest : public RenderTest {
  protected:
    void TearDown() override {
        engine::Settings::ResetForTests();
        engine::DataFolder::ResetForTests();
        RenderTest::TearDown();
    }
    // Draws Level1 as the reference command does and reads the picture back.
    engine::Texture2D Shoot() {
        engine::AssetDatabase::ResetForTests();
        const std::string shot = (files / "Level1.png").string();
        const std::vector<std::string> args = {
            "--headless", "--data-dir",   data.path.string(), "--scene",      "Level1", "--frames",
            "10",         "--resolution", "640x360",          "--screenshot", shot};
        std::vector<const char*> argv{"frostmine"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        EXPECT_EQ(app::App::Run(int(argv.size()), argv.data(), out, err), 0) << err.str();
        std::string error;
        auto t = engine::Texture2D::Load(shot, error);
        EXPECT_TRUE(t) << error;
        return t ? *t : engine::Texture2D();
    }

    engine::test::TempFolder data, files;
};

TEST_F(Level1RenderTest, ShowsSnowAroundThePlayerAndTheDashboard) {
    const engine::Texture2D t = Shoot();
    ASSERT_EQ(t.Width(), 640);
    ASSERT_EQ(t.Height(), 360);
    auto count = [&](int x0, int x1, int y0, int y1, auto&& pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(t.GetPixel(x, y));
        return n;
    };
    auto snow = [](Vec4 c) { return c.r > 0.8f && c.g > 0.85f && c.b > 0.9f; };
    auto panel = [](Vec4 c) { return c.b < 0.35f && c.r < 0.25f; };
    // The camera follows the player: the island's snow fills the middle of the picture.
    EXPECT_GT(count(160, 480, 90, 270, snow), 320 * 180 / 2) << "snow round the player";
    EXPECT_GT(count(200, 440, 5, 45, panel), 1200) << "the dashboard's panels";
    EXPECT_GT(count(0, 100, 0, 100, panel), 1500) << "the level label and the toggles";
}

TEST_F(Level1RenderTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const std::string shot = (files / "no/such/folder/shot.png").string();
    const std::vector<std::string> args = {"--headless", "--data-dir", data.path.string(), "--scene", "Level1",
                                           "--frames", "1", "--screenshot", shot};
    std::vector<const char*> argv{"frostmine"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(app::App::Run(int(argv.size()), argv.data(), out, err), 1);
    const std::string said = err.str();
    EXPECT_NE(said.find("--screenshot"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A level at its start, or after the timeline play.jsonl has walked the player about.
struct Shot {
    int level;
    bool play;
};

class LevelReferenceTest : public RenderTest, public ::testing::WithParamInterface<Shot> {
  protected:
    void TearDown() override {
        engine::Settings::ResetForTests();
        engine::DataFolder::ResetForTests();
        RenderTest::TearDown();
    }
    engine::test::TempFolder data, files;
};

TEST_P(LevelReferenceTest, MatchesItsReferencePicture) {
    const Shot s = GetParam();
    engine::AssetDatabase::ResetForTests();
    const std::string n = std::to_string(s.level);
    std::string name = "Level";  // appended: GCC 12 warns falsely on "a" + s
    name += n;
    std::string pref = "Level=";
    pref += n;
    const std::string shot = (files / "shot.png").string();
    std::vector<std::string> args = {"--headless", "--data-dir", data.path.string(), "--scene", name, "--pref",
                                     pref, "--resolution", "640x360", "--screenshot", shot};
    if (s.play) {
        for (const char* a : {"--input", FROSTMINE_TEST_FIXTURES "/render/play.jsonl", "--seconds", "8"})
            args.push_back(a);
    } else {
        args.push_back("--frames");
        args.push_back("90");
    }
    std::vector<const char*> argv{"frostmine"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ASSERT_EQ(app::App::Run(int(argv.size()), argv.data(), out, err), 0) << err.str();
    std::string error;
    const auto now = engine::Texture2D::Load(shot, error);
    ASSERT_TRUE(now) << error;
    std::string file = FROSTMINE_TEST_FIXTURES "/render/";
    file.append(name).append(s.play ? "-play.png" : "-start.png");
    const auto reference = engine::Texture2D::Load(file, error);
    ASSERT_TRUE(reference) << error << " (tests/fixtures/render/README.md says how to make it)";
    // Drivers may round edges differently: up to 3 % of the pixels may differ.
    EXPECT_TRUE(game::Utils::CompareTexture2D(*now, *reference, 0.03f))
        << name << " no longer looks like " << file
        << "; if the change is meant, renew the references as tests/fixtures/render/README.md says";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelReferenceTest,
                         ::testing::Values(Shot{1, false}, Shot{1, true}, Shot{2, false}, Shot{2, true},
                                           Shot{3, false}, Shot{3, true}, Shot{4, false}, Shot{4, true},
                                           Shot{5, false}, Shot{5, true}),
                         [](const auto& info) {
                             std::string name = "Level";
                             name.append(std::to_string(info.param.level)).append(info.param.play ? "Play" : "Start");
                             return name;
                         });

}  // namespace
}  // namespace frontend::test
