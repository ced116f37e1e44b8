// What the renderer draws for small scenes built in code: colours, the sun's shadow, batching
// of repeated meshes, world text, effects, the UI, and the shaders on OpenGL ES 3.0.
#include <gtest/gtest.h>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Environment.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/OffscreenContext.h"
#include "frontend/Shaders.h"
#include "render/RenderTestSupport.h"

namespace frontend::test {
namespace {

using engine::Vec3;
using engine::Vec4;

TEST_F(RenderTest, MeshesShowTheirMaterialAndCastShadowsAwayFromTheSun) {
    Stage();
    // Centred at y 0.5, the box stands on the ground with its top at 1. The sun falls at 50
    // degrees, so the shadow reaches 1 / tan 50 = 0.84 past the east side, from x 0.5 to about
    // 1.34; the probe at 0.9 lies inside it.
    Add("Box", {0, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
    const engine::Texture2D t = Draw();
    const Vec4 top = At(t, {0, 1.0f, 0});
    EXPECT_GT(top.r, 0.4f);
    EXPECT_LT(top.g, 0.25f) << "the box is drawn in its material's red";
    // The sun travels east: the shadow lies east of the box, the west side is lit.
    const float shadowed = Luma(At(t, {0.9f, 0, 0}));
    const float lit = Luma(At(t, {-1.5f, 0, 0}));
    EXPECT_GT(lit - shadowed, 0.12f) << "lit " << lit << ", shadowed " << shadowed;
    EXPECT_GT(lit, 0.75f) << "white ground in the sun looks white";
}

TEST_F(RenderTest, RepeatedMeshesWithOneMaterialAreOneDrawCall) {
    Stage();
    const auto red = Material({1, 0, 0, 1});
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows: i = 0 stands at x -4, z -2 and i = 39 at x 3, z 2.
        auto* r = Add("Gem", {float(i % 8) - 4, 0.3f, float(i / 8) - 2}, {1, 0, 0, 1});
        // Add makes a new Material object on every call, even for equal colours, so the shared one
        // has to replace it for the gems to have one material.
        r->material = red;
    }
    Draw();
    const Renderer::Stats& s = renderer_->LastStats();
    // 40 gems and the ground. The count stays 41 although the shadow pass draws them as well.
    EXPECT_EQ(s.instances, 41);
    // Ground and gems, each once in the shadow pass and once in the main pass.
    EXPECT_EQ(s.sceneDrawCalls, 4);
}

TEST_F(RenderTest, SkyboxCamerasGetAGradientThatIsBluerUpwards) {
    // No ground, so nothing but sky can lie under the pixels read below.
    Stage(false);
    camera->clearFlags = engine::Camera::ClearFlags::Skybox;
    camera->GetTransform().SetEulerAngles({-10, 0, 0});  // looking a little up
    const engine::Texture2D t = Draw();
    // Row 0 is the top of the picture, so `high` is near the upper edge and `low` near the lower
    // one.
    const Vec4 high = t.GetPixel(kWidth / 2, 2), low = t.GetPixel(kWidth / 2, kHeight - 3);
    // Blue is measured against red because a pale pixel is rich in blue too: (0.9, 0.95, 1)
    // exceeds its red by just 0.1.
    EXPECT_GT(high.b - high.r, low.b - low.r) << "deeper blue toward the zenith";
    EXPECT_GT(high.b, 0.7f);
}

TEST_F(RenderTest, AnEnvironmentGivesTheSkyFogAndNightSkyOfItsTheme) {
    Stage(false);
    camera->clearFlags = engine::Camera::ClearFlags::Skybox;
    camera->GetTransform().SetEulerAngles({-30, 0, 0});
    // Drawn before the scene has an Environment, so this is the sky a scene gets without one.
    const engine::Texture2D day = Draw();
    auto* env = scene->CreateObject("Environment")->AddComponent<engine::Environment>();
    // The zenith's luma is about 0.04 and the horizon's about 0.16, so the limit of 0.12 below
    // also fails a sky that shows the horizon's colour at the top.
    env->zenith = {0.02f, 0.04f, 0.12f, 1};
    env->horizon = {0.10f, 0.16f, 0.30f, 1};
    env->sunGlow = 0;
    const engine::Texture2D night = Draw();
    const Vec4 dayTop = day.GetPixel(kWidth / 2, 2), nightTop = night.GetPixel(kWidth / 2, 2);
    EXPECT_GT(Luma(dayTop), 0.5f);
    EXPECT_LT(Luma(nightTop), 0.12f) << "a night sky";
    // Stars and an aurora light up parts of the night sky, not all of it.
    env->stars = 1;
    env->aurora = 1;
    const engine::Texture2D lit = Draw();
    int brighter = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            brighter += Luma(lit.GetPixel(x, y)) > Luma(night.GetPixel(x, y)) + 0.05f;
    // Of 57600 pixels, more than 1152 and fewer than 51840 must be brighter than in the same sky
    // without stars and aurora.
    EXPECT_GT(brighter, kWidth * kHeight / 50);
    EXPECT_LT(brighter, kWidth * kHeight * 9 / 10);
}

TEST_F(RenderTest, SnowfallDrawsFlakesAndEmissionShowsAColourInTheDark) {
    Stage();
    // Added before the dark picture is taken, so that snowfall is the one setting that changes
    // between the two pictures compared at the end.
    auto* env = scene->CreateObject("Environment")->AddComponent<engine::Environment>();
    auto* sun = engine::Light::Sun(*scene);
    // Stage's white ground is bright in the sun and would leave flakes no room to be 0.3 brighter
    // than what is behind them.
    sun->intensity = 0;
    sun->ambient = 0.05f;
    auto* plain = Add("Box", {-1.2f, 0.5f, 0}, {1, 0.6f, 0.1f, 1});
    auto* lamp = Add("Box", {1.2f, 0.5f, 0}, {1, 0.6f, 0.1f, 1});
    lamp->emission = 1;
    const engine::Texture2D dark = Draw();
    // z -0.5 is the south face, the one turned to the camera. The colour's own luma is about 0.67,
    // so 0.1 means nearly black.
    EXPECT_LT(Luma(At(dark, {-1.2f, 0.5f, -0.5f})), 0.1f) << "unlit in the dark";
    const Vec4 glow = At(dark, {1.2f, 0.5f, -0.5f});
    EXPECT_GT(glow.r, 0.8f);
    EXPECT_NEAR(glow.g, 0.6f, 0.1f) << "its own colour, whatever the light";
    (void)plain;
    env->snowfall = 2000;
    const engine::Texture2D snowing = Draw();
    int flakes = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            flakes += Luma(snowing.GetPixel(x, y)) > Luma(dark.GetPixel(x, y)) + 0.3f;
    EXPECT_GT(flakes, 40) << "white flakes against the dark";
}

TEST_F(RenderTest, SeeThroughInstancesBlendEvenWhenAnOpaqueOneSharesTheirMesh) {
    Stage();
    // Alpha 0.3 over white gives, before shading, red 0.3 * 0.1 + 0.7 = 0.73 and blue 0.3 * 0.9 +
    // 0.7 = 0.97. Drawn opaque, the red would stay near 0.1 and miss the 0.4 asked for below.
    Add("Box", {0, 0.5f, 0}, {0.1f, 0.1f, 0.9f, 0.3f});
    Add("Box", {3, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});  // same mesh, drawn opaque
    const engine::Texture2D t = Draw();
    const Vec4 glass = At(t, {0, 0.5f, -0.5f});
    EXPECT_GT(glass.r, 0.4f) << "the white ground shows through the blue box";
    EXPECT_GT(glass.b, glass.r);
}

TEST_F(RenderTest, WorldTextParticlesAndUiAreDrawn) {
    Stage();
    engine::SceneObject* label = scene->CreateObject("Label");
    label->GetTransform().SetPosition({0, 1, 0});
    auto* text = label->AddComponent<engine::TextMesh>();
    text->text = "HELLO";
    text->characterSize = 2;
    text->color = {0, 0.6f, 0, 1};
    engine::Texture2D t = Draw();
    int green = 0;
    for (const Vec4& p : t.GetPixels()) green += p.g > 0.4f && p.r < 0.3f && p.b < 0.3f;
    EXPECT_GT(green, 150) << "the label's glyphs";

    label->SetActive(false);
    engine::SceneObject* fx = scene->CreateObject("Fx");
    fx->GetTransform().SetPosition({0, 1.5f, 0});
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->startColor = {1, 0, 1, 1};
    ps->startSize = 0.8f;
    ps->duration = 2;
    // The test advances no time between Play and the drawing, so the burst has to be visible from
    // its first moment.
    ps->Play();
    t = Draw();
    int magenta = 0;
    for (const Vec4& p : t.GetPixels()) magenta += p.r > 0.5f && p.b > 0.5f && p.g < 0.4f;
    EXPECT_GT(magenta, 20) << "the particle burst";

    // A UI image in the top-right quarter of a canvas, over the scene.
    engine::SceneObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->referenceResolution = {float(kWidth), float(kHeight)};
    engine::SceneObject* img = scene->CreateObject("Panel", &canvas->GetTransform());
    auto* rt = img->AddComponent<engine::RectTransform>();
    // Anchors from the middle to the top-right corner with no extra size make the image cover x
    // 160 to 320 and the top 90 rows. The pixel (240, 45) is its centre, and (80, 135) lies in the
    // opposite quarter.
    rt->anchorMin = {0.5f, 0.5f};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    img->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
    t = Draw(true);
    EXPECT_EQ(t.GetPixel(kWidth * 3 / 4, kHeight / 4), Vec4(0, 0, 1, 1));
    EXPECT_NE(t.GetPixel(kWidth / 4, kHeight * 3 / 4), Vec4(0, 0, 1, 1));
    t = Draw(false);
    EXPECT_NE(t.GetPixel(kWidth * 3 / 4, kHeight / 4), Vec4(0, 0, 1, 1)) << "no UI when not asked";
}

TEST_F(RenderTest, TrailsFollowTheirObjectAndFadeAway) {
    Stage();
    engine::SceneObject* mover = scene->CreateObject("Mover");
    auto* trail = mover->AddComponent<engine::TrailRenderer>();
    trail->color = {1, 0.5f, 0, 1};
    trail->width = 0.6f;
    trail->time = 1;
    auto orange = [](const engine::Texture2D& t) {
        int n = 0;
        // Blue below 0.3 keeps the white ground out of the count, and the green range brackets the
        // trail's 0.5.
        for (const Vec4& p : t.GetPixels())
            n += p.r > 0.8f && p.g > 0.25f && p.g < 0.75f && p.b < 0.3f;
        return n;
    };
    // Along x from -3 to 3 over half a second, one drawn frame every 1/30 s.
    for (int i = 0; i <= 15; ++i) {
        mover->GetTransform().SetPosition({-3.0f + 0.4f * float(i), 0.2f, 0});
        engine::Time::Advance(1.0f / 30);
        Draw();
    }
    const engine::Texture2D moving = Draw();
    EXPECT_GT(orange(moving), 300) << "a ribbon behind the object";
    // The object passed x -2.2 at its third step, so this probes the old end of the ribbon, which
    // must still be darker than bare ground. No point is older than about half a second yet,
    // within the trail's one second.
    EXPECT_LT(Luma(At(moving, {-2.2f, 0.2f, 0})), Luma(At(moving, {0, 0.2f, 2})));
    // Without this the object, now at rest, could go on adding fresh points while the old ones run
    // out.
    trail->emitting = false;
    // 40 steps of 1/30 s make 1.33 s, longer than the trail's time of 1.
    for (int i = 0; i < 40; ++i) engine::Time::Advance(1.0f / 30);
    EXPECT_EQ(orange(Draw()), 0) << "gone once every point is older than `time`";
}

TEST_F(RenderTest, ShadersCompileForOpenGlEs3) {
    std::string error;
    // A context of its own, apart from the suite's shared renderer, because the shaders are built
    // here for another API.
    std::unique_ptr<OffscreenContext> es =
        OffscreenContext::Create(OffscreenContext::Api::Es30, error);
    if (!es) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
    struct Program {
        const char* name;
        const char* vs;
        const char* fs;
        const std::vector<const char*>* attributes;
    } programs[] = {
        {"mesh", shaders::kMeshVertex, shaders::kMeshFragment, &shaders::kMeshAttributes},
        {"shadow", shaders::kShadowVertex, shaders::kShadowFragment, &shaders::kMeshAttributes},
        {"sky", shaders::kSkyVertex, shaders::kSkyFragment, &shaders::kSkyAttributes},
        {"sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, &shaders::kSpriteAttributes},
        {"ui", shaders::kUiVertex, shaders::kUiFragment, &shaders::kUiAttributes}};
    for (const Program& p : programs) {
        // Local to the loop body, so each program is destroyed while the context it was built in
        // still exists; `es` is released after the loop.
        ShaderProgram program;
        EXPECT_TRUE(program.Build(ShaderProgram::Target::Es, p.vs, p.fs, *p.attributes, error))
            << p.name << ": " << error;
    }
    es.reset();
}

}  // namespace
}  // namespace frontend::test
