// UiBatch: screen-space drawing for the UI and the front end's own overlays (the focus ring):
// rectangles (optionally rounded, optionally with a picture) and text, in pixels with the origin
// at the bottom left. Quads are batched and drawn in the order given.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Rect.h"
#include "frontend/GlyphAtlas.h"
#include "frontend/ShaderProgram.h"

namespace frontend {

class UiBatch {
  public:
    /// Needs a current context; false with `error` when the shaders do not build.
    bool Init(ShaderProgram::Target target, GlyphAtlas* atlas, std::string& error);
    ~UiBatch();

    /// Starts a frame of `width` x `height` pixels.
    void Begin(int width, int height);
    /// A rectangle in `color`, corners rounded by `radius` pixels; with `texture` (not 0) the
    /// picture is multiplied in. A plain one may have a lighter `rim` that many pixels wide
    /// along its edge, so a dark panel still shows its shape over a dark scene (the night).
    void Rect(const engine::Rect& r, engine::Vec4 color, float radius = 0, GLuint texture = 0,
              float rim = 0);
    /// `text` at `pixelSize` placed in `box` by `alignment` (lines at '\n', no wrapping).
    void Text(const std::shared_ptr<engine::Font>& font, std::string_view text, int pixelSize,
              const engine::Rect& box, engine::TextAnchor alignment, engine::Vec4 color);
    /// Draws everything queued since Begin.
    void End();
    /// Draw calls of the last End.
    int DrawCalls() const { return drawCalls_; }

  private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float lx, ly;
        float hw, hh, radius, mode;
    };
    void Quad(const engine::Rect& r, engine::Vec2 uv0, engine::Vec2 uv1, engine::Vec4 color,
              float radius, float mode, GLuint texture);
    void FlushBatch();

    ShaderProgram program_;
    GlyphAtlas* atlas_ = nullptr;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    struct Span {
        GLuint texture;
        size_t first, count;
    };
    std::vector<Span> spans_;
    int width_ = 1, height_ = 1;
    int drawCalls_ = 0;
};

}  // namespace frontend
