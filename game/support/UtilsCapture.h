// UtilsCapture: screenshots of the main camera into the persistent data folder, drawn through
// the engine's render capture (the front end draws; headless tests install a recorder).
#pragma once

#include <filesystem>

namespace game {

class UtilsCapture {
  public:
    /// Folder below the persistent data folder that screenshots go to.
    static constexpr const char* kScreenshotFolder = "Textures/ScreenShots";
    /// Render-target asset whose size sets the screenshot size.
    static constexpr const char* kScreenshotTarget = "Textures/screenshot_texture";

    /// Draws the main camera once into the screenshot render target (on opaque white) and
    /// writes it as "<data folder>/Textures/ScreenShots/<scene name>.png", replacing an older
    /// shot of the scene. The camera's background, target and clear mode are restored after.
    /// Without a render target asset, a main camera or a way to draw, logs why and writes
    /// nothing. Returns the file written, or an empty path.
    static std::filesystem::path Screenshot();
    /// Screenshot with the main camera moved `z` along its forward axis, moved back after.
    static std::filesystem::path ScreenshotZoom(float z);
};

}  // namespace game
