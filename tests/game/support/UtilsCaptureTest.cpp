// Screenshots through the engine's render capture, with a recorder in place of the renderer
// and a real data folder in a temporary directory.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCapture.h"
#include "game/GameTest.h"
#include "game/support/UtilsCapture.h"

namespace game::test {
namespace {

using engine::Vec3;

// The fixture supplies what a screenshot needs: a data folder to write to, a current render
// capture, a named scene and a camera tagged as the main one. Each failure test takes one of these
// away or breaks it.
class UtilsCaptureTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::DataFolder::SetOverride(data.path);
        engine::RenderCapture::SetCurrent(&recorder);
        // The scene's name becomes the file name, here Level1.png.
        engine::Scene& s = NewScene("Level1");
        cam = s.CreateObject("Main Camera")->AddComponent<engine::Camera>();
        // The screenshot code finds its camera by this tag; without it there is no main camera to
        // shoot with.
        cam->GetObject().tag = "MainCamera";
        cam->GetTransform().SetPosition({0, 10, -10});
        // Tilted so that the forward direction has both a y and a z part, and a zoom along a
        // single axis would be noticed.
        cam->GetTransform().SetEulerAngles({45, 0, 0});
    }

    engine::test::TempFolder data;
    // Notes the camera state of each draw and returns an image in the colour of fill, or fails
    // when failure is set.
    engine::RecordingRenderCapture recorder;
    engine::Camera* cam = nullptr;
};

TEST_F(UtilsCaptureTest, ScreenshotDrawsOnWhiteIntoTheTargetAndRestoresTheCamera) {
    // Colour and clear flags differ from the white, solid background of the shot, so a missing
    // restore would show.
    cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    cam->clearFlags = engine::Camera::ClearFlags::Skybox;
    recorder.fill = {1, 0, 0, 1};

    const std::filesystem::path file = UtilsCapture::Screenshot();

    ASSERT_EQ(recorder.Calls().size(), 1u);
    const auto& call = recorder.Calls()[0];
    // The expected size is read from the target asset, so the test does not fix a width or height
    // of its own.
    const auto target =
        engine::AssetDatabase::Find<engine::RenderTarget>(UtilsCapture::kScreenshotTarget);
    ASSERT_TRUE(target);
    EXPECT_EQ(call.width, target->width);
    EXPECT_EQ(call.height, target->height);
    EXPECT_EQ(call.background, engine::Vec4(1, 1, 1, 1));
    EXPECT_EQ(call.clearFlags, int(engine::Camera::ClearFlags::SolidColor));
    EXPECT_FALSE(call.drawUi);
    // Restored afterwards.
    EXPECT_EQ(cam->backgroundColor, engine::Vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(cam->clearFlags, engine::Camera::ClearFlags::Skybox);
    // A camera left with the target set would go on drawing into it instead of onto the screen.
    EXPECT_FALSE(cam->targetTexture);

    EXPECT_EQ(file, data.path / "Textures/ScreenShots/Level1.png");
    std::string error;
    auto png = engine::Texture2D::Load(file, error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->Width(), target->width);
    // Components of 0 and 1 survive the 8-bit PNG exactly, so the colours can be compared without
    // a tolerance.
    EXPECT_EQ(png->GetPixel(0, 0), engine::Vec4(1, 0, 0, 1));

    // A later shot of the same scene replaces the file.
    recorder.fill = {0, 0, 1, 1};
    // The path depends on the scene name alone, with no counter, so the blue pixel read below
    // proves the overwrite.
    EXPECT_EQ(UtilsCapture::Screenshot(), file);
    png = engine::Texture2D::Load(file, error);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->GetPixel(5, 5), engine::Vec4(0, 0, 1, 1));
}

TEST_F(UtilsCaptureTest, ScreenshotZoomShootsFromCloserAndMovesBack) {
    const Vec3 start = cam->GetTransform().Position();
    const Vec3 forward = cam->GetTransform().Forward();
    UtilsCapture::ScreenshotZoom(4);
    ASSERT_EQ(recorder.Calls().size(), 1u);
    const Vec3 shotFrom = recorder.Calls()[0].cameraPosition;
    // The argument is a distance along the camera's forward direction, so the shot is taken 4
    // units ahead of the start; the tolerance allows for float rounding.
    EXPECT_NEAR(glm::distance(shotFrom, start + forward * 4.0f), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(cam->GetTransform().Position(), start), 0, 1e-4f);
}

TEST_F(UtilsCaptureTest, FailuresWriteNothingAndSayWhy) {
    // Three causes follow in a fixed order: a failing draw, no capture at all, and no main camera.
    // Each returns an empty path and logs a line.
    recorder.failure = "driver lost";
    EXPECT_TRUE(UtilsCapture::Screenshot().empty());
    EXPECT_FALSE(std::filesystem::exists(data.path / "Textures/ScreenShots/Level1.png"));
    EXPECT_EQ(cam->clearFlags, engine::Camera::ClearFlags::Skybox)
        << "restored after a failed draw too";

    engine::RenderCapture::SetCurrent(nullptr);
    EXPECT_TRUE(UtilsCapture::Screenshot().empty());

    // The capture is put back and its failure cleared, so the missing tag is the only thing wrong
    // in the last case.
    engine::RenderCapture::SetCurrent(&recorder);
    recorder.failure.clear();
    cam->GetObject().tag = "Untagged";
    EXPECT_TRUE(UtilsCapture::Screenshot().empty());
    const auto& lines = engine::Log::Lines();
    ASSERT_GE(lines.size(), 3u);
    // Counted from the end of the log, one line for each cause in the order above, so earlier
    // output does not matter.
    EXPECT_NE(lines[lines.size() - 3].find("driver lost"), std::string::npos);
    EXPECT_NE(lines[lines.size() - 2].find("cannot draw"), std::string::npos);
    EXPECT_NE(lines.back().find("no main camera"), std::string::npos);
}

TEST_F(UtilsCaptureTest, SceneNamesCannotLeaveTheScreenshotFolder) {
    NewScene("../../escape");
    // The new scene needs its own tagged camera, since the one from SetUp belongs to Level1.
    cam = Scene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    cam->GetObject().tag = "MainCamera";
    const std::filesystem::path file = UtilsCapture::Screenshot();
    // The file must lie directly in the folder: if the name's slashes or dots still acted as path
    // parts, the parent would differ.
    EXPECT_EQ(file.parent_path(), data.path / "Textures/ScreenShots");
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace game::test
