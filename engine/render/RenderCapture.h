// RenderCapture: how code above the engine asks for a picture of the scene without knowing the
// graphics library. The front end installs a real one (drawing offscreen with OpenGL); headless
// runs have none, and tests install a recorder that notes each request and answers with a
// picture of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Texture2D.h"

namespace engine {

class Scene;
class Camera;

class RenderCapture {
  public:
    /// One picture to draw.
    struct Request {
        Scene* scene = nullptr;
        const Camera* camera = nullptr;  // the view; its clear settings are used
        int width = 0;
        int height = 0;
        bool drawUi = false;  // the screen-space UI over the scene, as the player sees it
    };

    virtual ~RenderCapture() = default;
    /// Draws `request` and returns the picture, or nullopt with a one-line `error`.
    virtual std::optional<Texture2D> Capture(const Request& request, std::string& error) = 0;

    /// The installed capture, or nullptr when this process cannot draw.
    static RenderCapture* Current();
    /// Installs `capture` (not owned; it must outlive its use); nullptr removes it.
    static void SetCurrent(RenderCapture* capture);
};

/// Test double: records every request and answers with a plain picture of the asked size in
/// `fill`, or fails with `failure` when that is set.
class RecordingRenderCapture : public RenderCapture {
  public:
    struct Call {
        std::string scene;
        std::string camera;  // the camera's object path
        int width = 0;
        int height = 0;
        bool drawUi = false;
        Vec3 cameraPosition{0};
        Vec4 background{0};
        int clearFlags = 0;
    };

    Vec4 fill{0.2f, 0.4f, 0.6f, 1.0f};
    std::string failure;

    std::optional<Texture2D> Capture(const Request& request, std::string& error) override;
    const std::vector<Call>& Calls() const { return calls_; }

  private:
    std::vector<Call> calls_;
};

}  // namespace engine
