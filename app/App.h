// App: the whole program behind main(): reads the command line, then plays in a window, runs
// headless or validates the game data. Callable in-process, so tests drive it like the binary.
#pragma once

#include <iosfwd>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/platform/AssetsFolder.h"

namespace app {

class App {
  public:
    /// Runs the program for `argv` and returns its exit code. `scenes` replaces the game's own
    /// scene files (tests pass scenes built in code); messages go to `out` and `err`.
    /// `assets` says where to look for the assets folder (main passes the binary's own search);
    /// without it the asset database keeps the folder it has, as tests set it.
    static int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   engine::Engine::SceneSource scenes = {},
                   const std::optional<engine::AssetsFolder::Search>& assets = std::nullopt);
};

}  // namespace app
