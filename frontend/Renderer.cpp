/*
 * Draws a frame in two layers: the 3D scene through SceneRenderer, then the scene's UI queued into
 * a UiBatch. Begin draws or clears the target, opens the batch and queues the UI; the caller may
 * add overlays before Finish closes the batch. Init comes first, since both layers draw text from
 * the one glyph atlas it creates. The statistics are complete after Finish, because the UI's draw
 * calls are counted there.
 */
#include "frontend/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace frontend {

using engine::Vec4;

bool Renderer::Init(ShaderProgram::Target target, std::string& error) {
    atlas_ = std::make_unique<GlyphAtlas>();
    // The && stops at the first failure, so the error text comes from the part that failed.
    return scene_.Init(target, atlas_.get(), error) && ui_.Init(target, atlas_.get(), error);
}

GLuint Renderer::PictureTexture(const std::string& path) {
    return pictures_.Get(path);
}

void Renderer::Begin(engine::Scene* scene, const engine::Camera* camera, int width, int height,
                     GLuint fbo, bool ui) {
    stats_ = {};
    // Main may find no camera either; the frame is then just cleared, and the UI can still be
    // drawn over it.
    if (scene && !camera) camera = engine::Camera::Main(*scene);
    if (scene && camera) {
        scene_.Draw(*scene, *camera, width, height, fbo);
        const SceneRenderer::Stats& s = scene_.LastStats();
        stats_.sceneDrawCalls = s.drawCalls;
        stats_.instances = s.instances;
        stats_.triangles = s.triangles;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glClearColor(0.83f, 0.91f, 0.98f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ui_.Begin(width, height);
    if (scene && ui) DrawUi(*scene);
}

void Renderer::Finish() {
    ui_.End();
    stats_.uiDrawCalls = ui_.DrawCalls();
}

void Renderer::DrawUi(engine::Scene& scene) {
    engine::UiSystem::CollectGraphics(scene, graphics_);
    for (engine::Graphic* g : graphics_) {
        const auto* rt = g->GetComponent<engine::RectTransform>();
        // Without a RectTransform there is no rectangle to draw into, so the graphic is skipped.
        if (!rt) continue;
        const engine::Rect r = rt->ScreenRect();
        const engine::Canvas* canvas = rt->GetCanvas();
        const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
        Vec4 color = g->color;
        // Controls show their state on the picture they carry.
        if (const auto* control = g->GetComponent<engine::Selectable>()) {
            if (!control->interactable) {
                // Brightness weighted by how strongly the eye sees red, green and blue. A disabled
                // control moves 65 % of the way to this grey, then gets darker and more
                // see-through.
                const float grey = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f;
                color = Vec4(glm::mix(engine::Vec3(color), engine::Vec3(grey), 0.65f) * 0.8f,
                             color.a * 0.75f);
            } else if (engine::UiSystem::IsPressed(*control)) {
                color = Vec4(engine::Vec3(color) * 0.78f, color.a);
            }
        }
        if (auto* image = dynamic_cast<engine::Image*>(g)) {
            // 0 stands for no picture. A picture that fails to load also gives 0, and is then
            // drawn as a plain panel with soft corners.
            GLuint tex = 0;
            float radius = 0;
            if (image->sprite.data) {
                color *= image->sprite->color;
                if (!image->sprite->file.empty())
                    tex = PictureTexture(image->sprite->file.string());
            }
            // Plain panels and buttons get soft corners; full-screen fills (the curtain) do not.
            // Those big enough to be a panel get a lighter rim: their shape then shows over
            // a dark scene too (the night), not only their text.
            const bool fullScreen = r.width >= float(engine::Screen::Width()) * 0.95f &&
                                    r.height >= float(engine::Screen::Height()) * 0.95f;
            float rim = 0;
            if (!tex && !fullScreen) {
                // The radius is capped by the shorter side so small boxes do not turn into pills.
                // At scale 1 a 200x60 button gets min(16, 18) = 16, a 40x30 one gets 9.
                radius = std::min(16.0f * scale, 0.3f * std::min(r.width, r.height));
                if (std::min(r.width, r.height) >= 36.0f * scale)
                    rim = std::max(1.5f, 3.0f * scale);
            }
            ui_.Rect(r, color, radius, tex, rim);
        } else if (auto* text = dynamic_cast<engine::Text*>(g)) {
            // The text's own scale counts too (a dashboard entry's pulse grows its number).
            const float textScale = canvas ? std::abs(rt->GetTransform().LossyScale().y) : 1.0f;
            // The size is rounded to whole pixels and is at least 1, even when an animation scales
            // the text down to nothing.
            const int px =
                std::max(1, int(std::lround(float(text->ComputedFontSize()) * textScale)));
            ui_.Text(text->ResolvedFont(), text->text, px, r, text->alignment, color);
        }
    }
}

}  // namespace frontend
