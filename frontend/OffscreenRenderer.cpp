/*
 * Draws a scene into framebuffers of the requested size and can copy the result into a picture.
 * Draw checks the request, makes the context current, fits the targets with Resize and runs the
 * renderer. Whether or not multisampling is used, the finished colours end up in `fbo_`, which is
 * where Capture reads them. The targets are kept between calls and rebuilt only when the size
 * changes.
 */
#include "frontend/OffscreenRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Screen.h"

namespace frontend {

namespace {
// At this limit the rows Capture reads back take 8192 x 8192 x 4 bytes, or 256 MiB, besides the
// picture itself.
constexpr int kMaxSize = 8192;
}

// OpenGL names belong to a context, so ours must be current before they are deleted. `context_` is
// declared before `renderer_` and therefore outlives it; it is null if Create failed early.
OffscreenRenderer::~OffscreenRenderer() {
    if (context_ && context_->MakeCurrent()) FreeTargets();
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(std::string& error, int samples) {
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    r->wantSamples_ = std::max(samples, 0);
    r->context_ = OffscreenContext::Create(OffscreenContext::Api::Desktop33, error);
    if (!r->context_) return nullptr;
    if (!r->renderer_.Init(ShaderProgram::Target::Desktop, error)) return nullptr;
    return r;
}

// OpenGL ignores the name 0 when deleting, so this also works on targets that are half made or
// were never made. Zeroing the size makes the next Resize build again.
void OffscreenRenderer::FreeTargets() {
    GLuint fbos[] = {msFbo_, fbo_};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {msColor_, msDepth_, color_, depth_};
    glDeleteRenderbuffers(4, rbs);
    msFbo_ = fbo_ = msColor_ = msDepth_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool OffscreenRenderer::Resize(int width, int height, std::string& error) {
    if (width == width_ && height == height_ && fbo_) return true;
    // The old targets go before the new ones are tried, so after a failure there are none and the
    // next call starts over.
    FreeTargets();
    auto make = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // A sample count of 0 gives ordinary storage, which lets one lambda build both kinds of
        // target.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (!make(fbo_, color_, depth_, 0)) {
        error = "cannot make an offscreen picture of " + std::to_string(width) + "x" +
                std::to_string(height);
        FreeTargets();
        return false;
    }
    // Smooth edges when the driver can; plain single samples otherwise.
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Wanting 4 where the driver allows 8 gives 4; wanting 4 where it allows 2 gives 2.
    samples_ = std::min(wantSamples_, int(maxSamples));
    // Failure here is not an error: with `msFbo_` back at 0, Draw renders straight into `fbo_`,
    // which has its own depth buffer.
    if (samples_ > 1 && !make(msFbo_, msColor_, msDepth_, samples_)) {
        glDeleteFramebuffers(1, &msFbo_);
        GLuint rbs[] = {msColor_, msDepth_};
        glDeleteRenderbuffers(2, rbs);
        msFbo_ = msColor_ = msDepth_ = 0;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool OffscreenRenderer::Draw(const Request& request, std::string& error) {
    if (!request.scene) {
        error = "nothing to draw: no scene";
        return false;
    }
    if (request.width < 1 || request.height < 1 || request.width > kMaxSize ||
        request.height > kMaxSize) {
        error = "picture size " + std::to_string(request.width) + "x" +
                std::to_string(request.height) + " is outside 1.." + std::to_string(kMaxSize);
        return false;
    }
    if (!context_->MakeCurrent()) {
        error = "the offscreen OpenGL context is lost";
        return false;
    }
    if (!Resize(request.width, request.height, error)) return false;
    // The UI lays itself out for the screen: for the picture, the picture is the screen.
    const int oldW = engine::Screen::Width(), oldH = engine::Screen::Height();
    // This changes a size shared by the whole engine, so the old one is put back once the renderer
    // has finished.
    engine::Screen::SetSize(request.width, request.height);
    renderer_.Begin(request.scene, request.camera, request.width, request.height,
                    msFbo_ ? msFbo_ : fbo_, request.drawUi);
    renderer_.Finish();
    engine::Screen::SetSize(oldW, oldH);
    // Multisampled pixels cannot be read back directly. The blit averages them into `fbo_`, and it
    // needs equal source and target rectangles.
    if (msFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    return true;
}

// Acts on whichever context is current, which is ours right after a successful Draw.
void OffscreenRenderer::Wait() {
    glFinish();
}

std::optional<engine::Texture2D> OffscreenRenderer::Capture(const Request& request,
                                                            std::string& error) {
    if (!Draw(request, error)) return std::nullopt;
    // Draw has just set these members to the requested size, so the picture, the rows and the
    // framebuffer agree.
    engine::Texture2D picture(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(size_t(width_) * height_ * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // OpenGL reads bottom row first; pictures are stored top row first.
    const size_t stride = size_t(width_) * 4;
    // With a height of 3, picture row 0 comes from row 2 as read, and row 2 from row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&picture.Bytes()[size_t(y) * stride], &rows[size_t(height_ - 1 - y) * stride],
                    stride);
    return picture;
}

}  // namespace frontend
