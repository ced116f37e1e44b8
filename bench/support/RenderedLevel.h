// RenderedLevel: Level1 loaded for drawing at 1280x720 (a data folder of its own: the level
// saves as it plays, never into the player's folder), a few frames in, and an offscreen
// renderer with its own context that has drawn it once (shaders, meshes and textures made).
#pragma once

#include <memory>
#include <string>

#include "bench/support/BenchData.h"
#include "engine/core/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "frontend/OffscreenRenderer.h"

namespace bench {

struct RenderedLevel {
    static constexpr int kWidth = 1280, kHeight = 720;
    BenchData data{"frostmine-bench-render"};
    engine::Engine engine{engine::SceneLoader::Source()};
    bool ok = false;
    std::string error;

    RenderedLevel() {
        engine::Screen::SetSize(kWidth, kHeight);
        ok = engine.LoadSceneNow("Level1", error);
        for (int i = 0; ok && i < 10; ++i) engine.Frame(1.0f / 30);
    }
    /// A request for the whole frame through the level's main camera, UI included.
    engine::RenderCapture::Request Request() {
        engine::Scene* scene = engine.ActiveScene();
        return {scene, engine::Camera::Main(*scene), kWidth, kHeight, true};
    }
    /// A renderer smoothing edges with `samples`, with the level drawn once; nullptr with
    /// `error` when this machine has no OpenGL context or the drawing fails.
    std::unique_ptr<frontend::OffscreenRenderer> Renderer(int samples) {
        std::unique_ptr<frontend::OffscreenRenderer> r =
            frontend::OffscreenRenderer::Create(error, samples);
        if (!r) {
            error = "no OpenGL context: " + error;
            return nullptr;
        }
        if (!r->Draw(Request(), error)) return nullptr;
        r->Wait();
        return r;
    }
};

}  // namespace bench
