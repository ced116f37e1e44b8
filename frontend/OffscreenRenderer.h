// OffscreenRenderer: draws scenes into pictures with no window (screenshots, render tests,
// benchmarks). Owns an offscreen context, a Renderer and a framebuffer (multisampled when the
// driver can, resolved before reading back). Installed as the engine's RenderCapture.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/RenderCapture.h"
#include "frontend/OffscreenContext.h"
#include "frontend/Renderer.h"

namespace frontend {

class OffscreenRenderer : public engine::RenderCapture {
  public:
    ~OffscreenRenderer() override;
    /// A renderer with its own context, smoothing edges with up to `samples` samples a pixel
    /// (0 or 1: none; a software renderer draws several times faster without); nullptr with a
    /// one-line `error` when this machine cannot make one.
    static std::unique_ptr<OffscreenRenderer> Create(std::string& error, int samples = 4);

    /// Draws the request's scene and reads the picture back (top row first).
    std::optional<engine::Texture2D> Capture(const Request& request, std::string& error) override;
    /// Draws without reading back (for timing the renderer alone); false when it cannot.
    bool Draw(const Request& request, std::string& error);
    /// Blocks until the driver has finished drawing.
    void Wait();
    const Renderer::Stats& LastStats() const { return renderer_.LastStats(); }
    const char* ContextKind() const { return context_->Kind(); }

  private:
    OffscreenRenderer() = default;
    bool Resize(int width, int height, std::string& error);
    void FreeTargets();

    std::unique_ptr<OffscreenContext> context_;
    Renderer renderer_;
    int width_ = 0, height_ = 0, samples_ = 0, wantSamples_ = 4;
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace frontend
