// OffscreenContext: an OpenGL context with no window, for screenshots and render tests.
// Prefers EGL without a surface (Mesa's software renderer works with no display at all), and
// falls back to a hidden SDL window when a display is there but EGL is not. Also makes
// OpenGL ES 3.0 contexts, so tests can check that the shaders compile for phones too.
#pragma once

#include <memory>
#include <string>

namespace frontend {

class OffscreenContext {
  public:
    enum class Api { Desktop33, Es30 };

    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    /// A context of `api`, current on this thread; nullptr with a one-line `error` when none can
    /// be made here.
    static std::unique_ptr<OffscreenContext> Create(Api api, std::string& error);
    /// Makes the context current again (after another context was used on this thread).
    bool MakeCurrent();
    /// "EGL" or "SDL": what the context came from, for messages.
    const char* Kind() const;

  private:
    OffscreenContext();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
