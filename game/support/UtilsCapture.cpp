// UtilsCapture: screenshots of the main camera into the persistent data folder, drawn through the
// engine's render capture (the front end draws; headless tests install a recorder).
#include "game/support/UtilsCapture.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCapture.h"

namespace game {

namespace {

// The scene name as a file name: path separators and a leading dot would let a scene name
// put the file outside the screenshot folder (or hide it), so they become '_'.
std::string SafeFileName(const std::string& name) {
    std::string out = name.empty() ? std::string("scene") : name;
    for (char& c : out)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    if (out[0] == '.') out[0] = '_';
    return out;
}

}  // namespace

std::filesystem::path UtilsCapture::Screenshot() {
    using namespace engine;
    const auto target = AssetDatabase::Find<RenderTarget>(kScreenshotTarget);
    if (!target) {
        Log::Error(std::string("Screenshot: no render target \"") + kScreenshotTarget +
                   "\" in the assets");
        return {};
    }
    Camera* cam = Camera::Main();
    if (!cam) {
        Log::Error("Screenshot: the scene has no main camera");
        return {};
    }
    RenderCapture* capture = RenderCapture::Current();
    if (!capture) {
        Log::Error("Screenshot: this run cannot draw (no renderer)");
        return {};
    }

    // Remember the camera's own settings, draw on opaque white into the target, put them back.
    const Vec4 background = cam->backgroundColor;
    const AssetRef<RenderTarget> previousTarget = cam->targetTexture;
    const Camera::ClearFlags clear = cam->clearFlags;
    cam->backgroundColor = Vec4(1, 1, 1, 1);
    cam->targetTexture = AssetRef<RenderTarget>{target->name, target};
    cam->clearFlags = Camera::ClearFlags::SolidColor;

    RenderCapture::Request request;
    request.scene = SceneManager::ActiveScene();
    request.camera = cam;
    request.width = target->width;
    request.height = target->height;
    std::string error;
    const std::optional<Texture2D> picture = capture->Capture(request, error);

    cam->backgroundColor = background;
    cam->targetTexture = previousTarget;
    cam->clearFlags = clear;

    if (!picture) {
        Log::Error("Screenshot: " + error);
        return {};
    }
    const std::filesystem::path folder = Files::Join(DataFolder::Path(), kScreenshotFolder);
    if (const Files::Result made = Files::CreateDirectory(folder); !made) {
        Log::Error("Screenshot: " + made.error);
        return {};
    }
    const std::filesystem::path file =
        folder / (SafeFileName(SceneManager::ActiveSceneName()) + ".png");
    if (const Files::Result written = Files::WriteAllBytesAtomic(file, picture->EncodeToPNG());
        !written) {
        Log::Error("Screenshot: " + written.error);
        return {};
    }
    return file;
}

std::filesystem::path UtilsCapture::ScreenshotZoom(float z) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) {
        engine::Log::Error("ScreenshotZoom: the scene has no main camera");
        return {};
    }
    engine::Transform& t = cam->GetTransform();
    t.SetPosition(t.Position() + t.Forward() * z);
    std::filesystem::path file = Screenshot();
    t.SetPosition(t.Position() - t.Forward() * z);
    return file;
}

}  // namespace game
