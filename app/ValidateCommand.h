// ValidateCommand: `frostmine validate [DIR]`. Loads every scene and template of the assets
// folder without running them and reports each error with its file, object path and field;
// when the data loads, it then starts each level for the checks of LevelChecks (screen, labels,
// ways) and reports theirs the same way.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

class ValidateCommand {
  public:
    /// Checks `assetsDir` (empty: the game's own assets). Every error is one line on `err` and
    /// the exit code is 1; with none, one summary line on `out` and exit code 0.
    static int Run(const std::filesystem::path& assetsDir, std::ostream& out, std::ostream& err);
};

}  // namespace app
