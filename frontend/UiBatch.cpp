/*
 * Queues coloured, textured quads on the CPU and uploads them together once per frame. Rect and
 * Text both end in Quad, which appends six vertices and either extends the last span or opens a
 * new one when the texture changes. End issues one draw call per span in queue order, so later
 * quads blend over earlier ones. Init has to succeed first; a frame is then Begin, the Rect and
 * Text calls, and End.
 */
#include "frontend/UiBatch.h"

#include <cmath>
#include <cstddef>

#include "frontend/GlUpload.h"
#include "frontend/Shaders.h"

namespace frontend {

bool UiBatch::Init(ShaderProgram::Target target, GlyphAtlas* atlas, std::string& error) {
    atlas_ = atlas;
    if (!program_.Build(target, shaders::kUiVertex, shaders::kUiFragment, shaders::kUiAttributes,
                        error)) {
        error = "UI shader: " + error;
        return false;
    }
    // Each entry is an attribute index, a number of floats and an offset. The last one reads hw,
    // hh, radius and mode as one group, so these four must stay together in Vertex.
    GlUpload::NewVertexArray(vao_, vbo_, sizeof(Vertex),
                             {{0, 2, offsetof(Vertex, x)},
                              {1, 2, offsetof(Vertex, u)},
                              {2, 4, offsetof(Vertex, r)},
                              {3, 2, offsetof(Vertex, lx)},
                              {4, 4, offsetof(Vertex, hw)}});
    glBindVertexArray(0);
    white_ = GlUpload::WhiteTexture();
    return true;
}

UiBatch::~UiBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

void UiBatch::Begin(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    vertices_.clear();
    spans_.clear();
}

void UiBatch::Quad(const engine::Rect& r, engine::Vec2 uv0, engine::Vec2 uv1, engine::Vec4 c,
                   float radius, float mode, GLuint texture) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0.001f) return;
    // Plain quads take the white texture, so several in a row share one span.
    const GLuint tex = texture ? texture : white_;
    // Two plain quads and then a glyph give the spans {white, 0, 12} and {atlas, 12, 6}.
    if (spans_.empty() || spans_.back().texture != tex)
        spans_.push_back({tex, vertices_.size(), 0});
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The radius is held to half the shorter side: a 100 x 40 quad asked for 30 gets 20.
    radius = std::min(radius, std::min(hw, hh));
    // fx and fy run from 0 to 1 across the quad, while lx and ly are measured from its centre,
    // from -hw to hw and -hh to hh.
    auto v = [&](float fx, float fy) {
        return Vertex{r.x + r.width * fx,
                      r.y + r.height * fy,
                      uv0.x + (uv1.x - uv0.x) * fx,
                      uv0.y + (uv1.y - uv0.y) * fy,
                      c.r,
                      c.g,
                      c.b,
                      c.a,
                      (fx - 0.5f) * r.width,
                      (fy - 0.5f) * r.height,
                      hw,
                      hh,
                      radius,
                      mode};
    };
    const Vertex a = v(0, 0), b = v(1, 0), d = v(1, 1), e = v(0, 1);
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
    spans_.back().count += 6;
}

void UiBatch::Rect(const engine::Rect& r, engine::Vec4 color, float radius, GLuint texture,
                   float rim) {
    // Pictures are stored top row first: v runs from 1 at the bottom to 0 at the top. A rim
    // rides in the mode: 3 + its width (the shader's modes are 0, 1 and 2 otherwise).
    const float mode = texture ? 1.0f : rim > 0 ? 3.0f + rim : 0.0f;
    // A rim of 2 gives mode 5; with a texture the mode is 1 and the rim has no effect.
    Quad(r, {0, 1}, {1, 0}, color, radius, mode, texture);
}

void UiBatch::Text(const std::shared_ptr<engine::Font>& font, std::string_view text, int pixelSize,
                   const engine::Rect& box, engine::TextAnchor alignment, engine::Vec4 color) {
    if (!atlas_ || text.empty() || color.a <= 0.001f) return;
    const GlyphAtlas::Layout layout = atlas_->LayOut(font, text, pixelSize);
    if (layout.lines.empty()) return;
    const engine::Vec2 f = engine::AnchorFraction(alignment);
    // For a block 20 high in a box 50 high starting at y 100, the top lands at 150 when f.y is 1,
    // at 135 when it is 0.5 and at 120 when it is 0.
    const float blockTop = box.y + f.y * box.height + (1.0f - f.y) * layout.BlockHeight();
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const GlyphAtlas::Line& line = layout.lines[i];
        // Lines step downwards from the block's top. Baseline and line start are rounded so that a
        // centred line does not begin at a fraction of a pixel.
        const float baseline = std::round(blockTop - float(i) * layout.lineHeight - layout.ascent);
        const float x = std::round(box.x + f.x * (box.width - line.width));
        for (const GlyphAtlas::Quad& q : line.quads) {
            const engine::Rect r{x + q.min.x, baseline + q.min.y, q.max.x - q.min.x,
                                 q.max.y - q.min.y};
            Quad(r, q.uvMin, q.uvMax, color, 0, 2.0f, atlas_->Texture());
        }
    }
}

void UiBatch::End() {
    drawCalls_ = 0;
    if (vertices_.empty()) return;
    if (atlas_) atlas_->Flush();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of GL_ONE, so the target's alpha adds up as coverage instead
    // of being scaled by the source alpha twice.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), float(width_), float(height_));
    glUniform1i(program_.Uniform("uTex"), 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // Neighbouring spans with the same texture were merged as they were queued.
    for (const Span& s : spans_) {
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glDrawArrays(GL_TRIANGLES, GLint(s.first), GLsizei(s.count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

}  // namespace frontend
