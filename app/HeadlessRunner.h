// HeadlessRunner: `frostmine --headless`. Runs the game with no window, no audio device and a
// fixed frame time of 1 / target frame rate (re-read every frame, since the game sets it), fed
// by an optional input timeline; stops after N frames or S seconds of unscaled time (or at a
// SIGTERM or SIGINT, as a window run does when asked to close), runs the quit step as a player
// quitting would, and writes the state summary.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"

namespace app {

class HeadlessRunner {
  public:
    /// Runs `options` with scenes from `source`. Returns the exit code: 0 after a full run (or
    /// one stopped by SIGTERM or SIGINT, quit step and state file included), 1 when the data
    /// folder, a scene or the state file fails, kUsageError for a bad timeline (checked before
    /// anything runs). Problems are one line each on `err`.
    static int Run(const Options& options, engine::Engine::SceneSource source, std::ostream& out,
                   std::ostream& err);
    /// Draws the active scene through its main camera, UI included, with the installed
    /// RenderCapture and writes it as a PNG; false with one line on `err` when it cannot.
    static bool WriteScreenshot(engine::Engine& eng, const std::filesystem::path& file, int width,
                                int height, std::ostream& err);
};

}  // namespace app
