/*
 * Keeps the current capture as a bare pointer in a context slot, and implements the recorder that
 * answers requests without drawing. Callers reach either kind through Current, which gives nullptr
 * until SetCurrent has been called.
 */
#include "engine/render/RenderCapture.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Context.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

struct Installed {
    RenderCapture* capture = nullptr;
};

constinit ContextSlot<Installed> installed{"engine/render RenderCapture", Context::Order::Engine};
FM_CONTEXT_SLOT(installed);

}  // namespace

RenderCapture* RenderCapture::Current() {
    return installed->capture;
}

void RenderCapture::SetCurrent(RenderCapture* capture) {
    installed->capture = capture;
}

std::optional<Texture2D> RecordingRenderCapture::Capture(const Request& request,
                                                         std::string& error) {
    Call call;
    // Names, paths and settings are copied out of the request, so a recorded call stays readable
    // after its scene or camera is gone. A null scene or camera leaves the defaults.
    call.scene = request.scene ? request.scene->Name() : std::string();
    if (request.camera) {
        call.camera = request.camera->GetObject().Path();
        call.cameraPosition = request.camera->GetTransform().Position();
        call.background = request.camera->backgroundColor;
        call.clearFlags = static_cast<int>(request.camera->clearFlags);
    }
    call.width = request.width;
    call.height = request.height;
    call.drawUi = request.drawUi;
    // Recorded before the failure test, so refused requests are listed too.
    calls_.push_back(call);
    if (!failure.empty()) {
        error = failure;
        return std::nullopt;
    }
    Texture2D t(request.width, request.height);
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) t.SetPixel(x, y, fill);
    return t;
}

}  // namespace engine
