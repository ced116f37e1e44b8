// Level1 drawn offscreen by the real command (`--headless --screenshot`) and compared with the
// reference picture in tests/fixtures/render (its README says how to renew it), plus checks
// that hold whatever is added to the level: snow round the player, the UI.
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

TEST_F(Level1RenderTest, MatchesTheReferencePicture) {
    const engine::Texture2D now = Shoot();
    std::string error;
    const auto reference =
        engine::Texture2D::Load(FROSTMINE_TEST_FIXTURES "/render/Level1.png", error);
    ASSERT_TRUE(reference) << error << " (tests/fixtures/render/README.md says how to make it)";
    // Drivers may round edges differently: up to 3 % of the pixels may differ.
    EXPECT_TRUE(game::Utils::CompareTexture2D(now, *reference, 0.03f))
        << "Level1 no longer looks like tests/fixtures/render/Level1.png; if the change is meant, "
           "renew the reference as tests/fixtures/render/README.md says";
}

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

}  // namespace
}  // namespace frontend::test
