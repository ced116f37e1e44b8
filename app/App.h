// App: the whole program behind main(): reads the command line, then plays in a window, runs
// headless or validates the game data. Callable in-process, so tests drive it like the binary.
#pragma once

#include <iosfwd>

#include "engine/core/Engine.h"

namespace app {

class App {
public:
    /// Runs the program for `argv` and returns its exit code. `scenes` replaces the game's own
    /// scene files (tests pass scenes built in code); messages go to `out` and `err`.
    static int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   engine::Engine::SceneSource scenes = {});
};

}  // namespace app
