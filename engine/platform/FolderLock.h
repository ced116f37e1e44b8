// FolderLock: an exclusive lock (flock) on a folder's `frostmine.lock`, held for as long as the
// object lives, so that two runs of the game never write the same save file and settings at
// once. The lock file holds the process id of its holder, which the refusal names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class FolderLock {
  public:
    static constexpr const char* kFileName = "frostmine.lock";

    /// Outcome of Acquire.
    enum class Status {
        Locked,    // ours until the lock is destroyed
        InUse,     // another process holds it; `error` says which
        ReadOnly,  // the folder cannot take a lock file: nothing can be written there either
        Failed,    // any other reason, in `error`
    };

    /// Takes the lock on `folder` without waiting. Locked: the lock is in `lock`.
    static Status Acquire(const std::filesystem::path& folder, std::optional<FolderLock>& lock,
                          std::string& error);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    /// Releases the lock (the file stays: removing it would race with the next holder).
    ~FolderLock();

    /// The folder locked.
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    FolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}

    std::filesystem::path folder_;
    int fd_ = -1;
};

}  // namespace engine
