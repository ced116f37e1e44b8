#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Context.h"
#include "engine/platform/Files.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "frostmine";

struct Folder {
    std::optional<fs::path> override;
    std::optional<FolderLock> lock;
    CommitJournal::Recovery recovery;  // what the lock's recovery found
};

constinit ContextSlot<Folder> state{"engine/platform DataFolder", Context::Order::Engine};
FM_CONTEXT_SLOT(state);

std::optional<FolderLock>& HeldLock() {
    return state->lock;
}

CommitJournal::Recovery& LastRecovery() {
    return state->recovery;
}

std::optional<fs::path>& Override() {
    return state->override;
}

// The XDG rules ignore relative values, so a stray relative setting cannot scatter the game's
// files over whatever the current folder happens to be.
std::optional<fs::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

fs::path Home() {
    if (auto home = AbsoluteEnv("HOME")) return *home;
    // The user database is the fallback when HOME is unset, empty or relative.
    if (const passwd* pw = ::getpwuid(::getuid());
        pw != nullptr && pw->pw_dir != nullptr && fs::path(pw->pw_dir).is_absolute())
        return pw->pw_dir;
    throw FileError({}, "Cannot find the home folder: HOME is not set and the user has none");
}

fs::path BaseFolder(const char* envName, const fs::path& fallbackUnderHome) {
    // With XDG_DATA_HOME=/a the result is /a/frostmine; without it, .local/share/frostmine under
    // the home folder.
    if (auto base = AbsoluteEnv(envName)) return *base / kFolderName;
    return Home() / fallbackUnderHome / kFolderName;
}

}  // namespace

fs::path DataFolder::Path() {
    // Used exactly as given, with no kFolderName added.
    if (Override()) return *Override();
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

fs::path DataFolder::StatePath() {
    // The override has no effect here.
    return BaseFolder("XDG_STATE_HOME", ".local/state");
}

void DataFolder::SetOverride(fs::path folder) {
    Override() = std::move(folder);
}

void DataFolder::ClearOverride() {
    Override().reset();
}

fs::path DataFolder::EnsureExists() {
    fs::path folder = Path();
    Files::Result made = Files::CreateDirectory(folder);
    if (!made) throw FileError(folder, made.error);
    return folder;
}

bool DataFolder::Lock(std::string& error) {
    const fs::path folder = EnsureExists();
    std::optional<FolderLock>& held = HeldLock();
    std::error_code ec;
    if (held && fs::equivalent(held->Folder(), folder, ec)) return true;
    std::optional<FolderLock> lock;
    switch (FolderLock::Acquire(folder, lock, error)) {
        case FolderLock::Status::Locked:
            break;
        case FolderLock::Status::ReadOnly:
            Log::Debug("Data folder not locked: " + error);
            error.clear();
            // Nothing can change here; a commit a stopped run left is said, not finished.
            LastRecovery() = AtomicWrite::RecoverFolder(folder);
            return true;
        case FolderLock::Status::InUse:
            return false;
        case FolderLock::Status::Failed:
            // Not another run's doing (a link or folder at the lock's name): said as it is.
            throw FileError(folder / FolderLock::kFileName, error);
    }
    held = std::move(lock);
    // Only now that no other run writes here is it safe to finish or undo what a stopped run
    // left, and before anything here is read.
    LastRecovery() = AtomicWrite::RecoverFolder(folder);
    return true;
}

const CommitJournal::Recovery& DataFolder::Recovered() {
    return LastRecovery();
}

void DataFolder::Unlock() {
    HeldLock().reset();
}

void DataFolder::ResetForTests() {
    state.ResetCurrent();
}

}  // namespace engine
