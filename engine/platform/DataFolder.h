// DataFolder: where the game keeps what outlives a run: the data folder (save file, settings)
// and the state folder (log file), following the XDG base directory rules, or --data-dir.
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/CommitJournal.h"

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
    /// Takes the exclusive lock on EnsureExists() for the rest of the run (see FolderLock),
    /// finishes or undoes the commit a stopped run left there (its journal) and removes its
    /// temporaries (AtomicWrite::RecoverFolder). False, with `error`, when another run holds
    /// it; throws FileError when the lock cannot be taken for any other reason (what is at the
    /// lock's name is no lock file, the system refuses). A folder that cannot hold a lock file
    /// (read-only) is used unlocked: nothing can be written there by anyone. A no-op while it
    /// is held.
    static bool Lock(std::string& error);
    /// What the last Lock's recovery found (Outcome::None when there was nothing to finish,
    /// or before Lock): the game tells the player of a save it finished or undid.
    static const CommitJournal::Recovery& Recovered();
    /// Releases the lock, if held.
    static void Unlock();
    /// Back to the environment's folder, unlocked.
    static void ResetForTests();
};

}  // namespace engine
