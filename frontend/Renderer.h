// Renderer: everything a frame shows, in one place: the scene through its main camera
// (SceneRenderer), then the scene's UI from the engine's UI model (images, texts, button and
// toggle states, the curtain), then the front end's overlays. Owns the glyph atlas and the
// UI's picture textures. One per OpenGL context.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "frontend/GlyphAtlas.h"
#include "frontend/SceneRenderer.h"
#include "frontend/TextureCache.h"
#include "frontend/UiBatch.h"

namespace engine {
class Scene;
class Camera;
class Graphic;
}  // namespace engine

namespace frontend {

class Renderer {
  public:
    /// Draw calls and instances of the last frame, for the benchmarks and the debug line.
    struct Stats {
        int sceneDrawCalls = 0;
        int uiDrawCalls = 0;
        int instances = 0;
        int triangles = 0;
        int DrawCalls() const { return sceneDrawCalls + uiDrawCalls; }
    };

    /// Builds every shader for `target`. Needs a current context; false with `error`.
    bool Init(ShaderProgram::Target target, std::string& error);

    /// Draws the scene through `camera` (the scene's main camera when null; plain sky colour
    /// when it has none) into framebuffer `fbo` of `width` x `height`, then its UI when `ui`.
    /// Ends with the UI batch open for overlays: add to Overlay(), then call Finish().
    void Begin(engine::Scene* scene, const engine::Camera* camera, int width, int height,
               GLuint fbo, bool ui);
    /// Screen-space drawing on top of the frame (between Begin and Finish).
    UiBatch& Overlay() { return ui_; }
    /// Draws the queued UI and overlays.
    void Finish();
    const Stats& LastStats() const { return stats_; }
    /// The UI texture for a picture file (0 when it cannot be read; logged once).
    GLuint PictureTexture(const std::string& path);

  private:
    void DrawUi(engine::Scene& scene);

    std::unique_ptr<GlyphAtlas> atlas_;
    SceneRenderer scene_;
    UiBatch ui_;
    TextureCache pictures_{TextureCache::Edges::Clamp, "UI picture not drawn"};
    std::vector<engine::Graphic*> graphics_;
    Stats stats_;
};

}  // namespace frontend
