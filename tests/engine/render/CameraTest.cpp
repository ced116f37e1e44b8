/*
 * Puts one camera at z = -10 looking along +z, checks how it maps between world and screen, then
 * checks which camera counts as the main one. WorldToScreenPoint is the reference: x and y are
 * pixels counted from the lower left, z is the depth along the camera's forward axis. The
 * matrices, ScreenToWorldPoint and ScreenPointToRay must agree with it. Pixel size comes from the
 * screen until the camera has a render target.
 */
#include "engine/render/Camera.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.SetScene(std::make_unique<Scene>("Cameras"));
        SceneObject* o = scene().CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->GetTransform().SetPosition({0, 0, -10});
        cam = o->AddComponent<Camera>();
    }
    Scene& scene() { return *engine.ActiveScene(); }

    // The engine takes ownership of the scene, which holds the camera's object; cam is only
    // borrowed, so it must not be used once a test replaces the scene.
    Engine engine;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, WorldToScreenPutsWhatIsAheadAtTheCentreWithItsDepth) {
    // The centre of a 1280 x 720 screen is (640, 360), and the depth is 5 - (-10) = 15.
    const Vec3 ahead = cam->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(ahead.x, 640, 1e-3f);
    EXPECT_NEAR(ahead.y, 360, 1e-3f);
    EXPECT_NEAR(ahead.z, 15, 1e-4f);

    const Vec3 right = cam->WorldToScreenPoint({1, 0, 5});
    const Vec3 up = cam->WorldToScreenPoint({0, 1, 5});
    EXPECT_GT(right.x, 640);
    EXPECT_NEAR(right.y, 360, 1e-3f);
    EXPECT_GT(up.y, 360);
    EXPECT_NEAR(up.x, 640, 1e-3f);

    // The top edge of a 60-degree view: tan(30) x depth above the axis lands on the last row.
    const float edge = 15 * std::tan(30 * kDeg2Rad);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, edge, 5}).y, 720, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({edge * 1280 / 720, 0, 5}).x, 1280, 1e-2f);

    // Turned to look along +x, right is -z; it follows the camera, not the world.
    cam->GetTransform().SetEulerAngles({0, 90, 0});
    // The camera still stands at (0, 0, -10), so a point at x = 5 is now 5 units ahead of it.
    const Vec3 turned = cam->WorldToScreenPoint({5, 0, -10});
    EXPECT_NEAR(turned.x, 640, 1e-3f);
    EXPECT_NEAR(turned.z, 5, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({5, 0, -11}).x, 640);
    EXPECT_LT(cam->WorldToScreenPoint({-5, 0, -10}).z, 0) << "behind the camera";

    // A render target sets the pixel size.
    auto target = std::make_shared<RenderTarget>();
    target->width = 200;
    target->height = 100;
    cam->targetTexture.data = target;
    EXPECT_NEAR(cam->WorldToScreenPoint({5, 0, -10}).x, 100, 1e-3f);
    EXPECT_NEAR(cam->WorldToScreenPoint({5, 0, -10}).y, 50, 1e-3f);
}

TEST_F(CameraTest, MatricesAndInverseProjectionsAgreeWithWorldToScreen) {
    cam->GetTransform().SetEulerAngles({20, 35, 5});
    cam->GetTransform().SetPosition({3, 8, -4});
    cam->fieldOfView = 45;
    // The size is set before Aspect() is read, so the projection and WorldToScreenPoint both work
    // with 1600 x 900.
    Screen::SetSize(1600, 900);
    const Mat4 pv = cam->ProjectionMatrix(cam->Aspect()) * cam->ViewMatrix();
    for (Vec3 w : {Vec3(0, 0, 0), Vec3(4, 6, 10), Vec3(-2, 9, 3)}) {
        const Vec3 s = cam->WorldToScreenPoint(w);
        ASSERT_GT(s.z, 0);
        const Vec4 clip = pv * Vec4(w, 1);
        const Vec2 ndc = Vec2(clip) / clip.w;
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 1600, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 900, s.y, 1e-2f);
        EXPECT_NEAR(clip.w, s.z, 1e-3f) << "eye depth is the distance along forward";
        // The depth in s.z is what lets a pixel map back to one point instead of a whole ray.
        const Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - w), 0, 1e-3f);
    }
    // (800, 450) is the middle of the screen, so the ray runs along Forward(); its origin lies on
    // the near plane, not at the camera.
    const Camera::Ray ray = cam->ScreenPointToRay({800, 450});
    EXPECT_NEAR(glm::length(ray.direction - cam->GetTransform().Forward()), 0, 1e-4f);
    EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAShownObject) {
    EXPECT_EQ(Camera::Main(), cam);

    SceneObject* other = scene().CreateObject("Minimap");
    auto* untagged = other->AddComponent<Camera>();
    SceneObject* later = scene().CreateObject("Backup");
    later->tag = "MainCamera";
    auto* backup = later->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);

    // Disabling the component and hiding the object are separate ways out: the first passes the
    // role to the backup, the second leaves only the untagged camera.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), backup);
    later->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is never the main one";
    EXPECT_NE(untagged, nullptr);

    engine.SetScene(std::make_unique<Scene>("Empty"));
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace engine
