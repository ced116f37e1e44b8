// DataFolder: where the game keeps what outlives a run: the data folder (save file, settings)
// and the state folder (log file), following the XDG base directory rules, or --data-dir.
#pragma once

#include <filesystem>

namespace engine {

class DataFolder {
  public:
    /// The override when set, else `$XDG_DATA_HOME/frostmine`; an unset, empty or relative
    /// XDG_DATA_HOME means `$HOME/.local/share`. Throws FileError when no home can be found.
    static std::filesystem::path Path();
    /// `$XDG_STATE_HOME/frostmine`, with the same fallback to `$HOME/.local/state`.
    /// The override does not move it.
    static std::filesystem::path StatePath();
    /// Makes Path() name `folder` (the --data-dir flag).
    static void SetOverride(std::filesystem::path folder);
    /// Back to the environment's folder.
    static void ClearOverride();
    /// Creates Path() when missing and returns it; throws FileError naming the folder and the
    /// reason when it cannot be created or is not a folder.
    static std::filesystem::path EnsureExists();
    /// Same as ClearOverride; here so every process-wide service resets the same way.
    static void ResetForTests() { ClearOverride(); }
};

}  // namespace engine
