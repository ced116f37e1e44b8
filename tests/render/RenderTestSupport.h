// Helpers for the render tests: one offscreen renderer for the whole suite (skipped, with the
// reason, only when this machine cannot make an OpenGL context at all), scenes built in code,
// and pixel lookups by world position.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "frontend/OffscreenRenderer.h"

namespace frontend::test {

class RenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { renderer_ = OffscreenRenderer::Create(why_).release(); }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no OpenGL context can be made here: " << why_;
        engine::Screen::SetSize(kWidth, kHeight);
    }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    static engine::AssetRef<engine::Material> Material(engine::Vec4 color) {
        auto m = std::make_shared<engine::Material>();
        m->name = "test";
        m->color = color;
        return {"test", m};
    }
    /// A camera looking down at the origin from the south, a sun from the west, white ground.
    engine::Scene& Stage(bool ground = true) {
        scene = std::make_unique<engine::Scene>("Stage");
        engine::SceneObject* cam = scene->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<engine::Camera>();
        camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
        camera->backgroundColor = {1, 1, 1, 1};
        cam->GetTransform().SetPosition({0, 7, -7});
        cam->GetTransform().SetEulerAngles({45, 0, 0});
        engine::SceneObject* sun = scene->CreateObject("Sun");
        sun->GetTransform().SetEulerAngles({50, 90, 0});  // travels east and down
        sun->AddComponent<engine::Light>();
        if (ground) {
            engine::SceneObject* g = scene->CreateObject("Ground");
            auto* r = g->AddComponent<engine::MeshRenderer>();
            r->mesh = engine::Model("Plane");
            r->material = Material({1, 1, 1, 1});
        }
        return *scene;
    }
    /// A renderer of the model named `model` (the engine's shapes and the game's models alike).
    engine::MeshRenderer* Add(const char* model, engine::Vec3 at, engine::Vec4 color) {
        engine::SceneObject* o = scene->CreateObject("Thing");
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Model(model);
        EXPECT_TRUE(r->mesh.Known()) << model;
        r->material = Material(color);
        return r;
    }
    engine::Texture2D Draw(bool ui = false) {
        engine::RenderCapture::Request request{scene.get(), camera, kWidth, kHeight, ui};
        std::string error;
        auto picture = renderer_->Capture(request, error);
        EXPECT_TRUE(picture) << error;
        return picture ? *picture : engine::Texture2D();
    }
    /// The pixel where the camera sees world point `p`.
    engine::Vec4 At(const engine::Texture2D& t, engine::Vec3 p) const {
        const engine::Vec3 s = camera->WorldToScreenPoint(p);
        return t.GetPixel(int(s.x), kHeight - 1 - int(s.y));
    }
    static float Luma(engine::Vec4 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    static inline OffscreenRenderer* renderer_ = nullptr;
    static inline std::string why_;
    std::unique_ptr<engine::Scene> scene;
    engine::Camera* camera = nullptr;
};

}  // namespace frontend::test
