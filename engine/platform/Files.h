// Files: small file helpers the game uses for its save file and settings, plus FileError, the
// exception for file problems the caller cannot go on without (missing data folder, bad font).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A file or folder problem that stops the caller; what() names the path and the reason.
class FileError : public std::runtime_error {
  public:
    /// `message` is the whole line shown to the user; `path` is the file it is about.
    FileError(std::filesystem::path path, const std::string& message)
        : std::runtime_error(message), path_(std::move(path)) {}
    /// The file or folder the error is about.
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class Files {
  public:
    /// Outcome of a write: ok, or a one-line error naming the path and the reason.
    struct Result {
        bool ok = true;
        std::string error;
        /// The system's error number behind a failure (ENOSPC: the disk is full), so a caller
        /// can tell the player why in its own words; 0 when the failure has none.
        int code = 0;
        explicit operator bool() const { return ok; }
    };

    /// Test seam: asked before each step that changes the disk, with the step and the file it
    /// is about: "create", "write", "sync", "close" of a file being written (a temporary, the
    /// commit journal or a kept copy: `file` names the file it stands for), "rename" and
    /// "delete" of a target, "sync folder" and "remove" (the journal, or a temporary given up).
    /// True makes that step fail as the system would ("write" after writing half the bytes, as
    /// a full disk does). A commit's recovery asks it too.
    using WriteFault =
        std::function<bool(std::string_view step, const std::filesystem::path& file)>;

    /// True when something (file, folder or link) exists at `path`; never throws.
    static bool Exists(const std::filesystem::path& path);
    /// Removes the file (or empty folder); false when there was nothing to remove or it failed.
    static bool Delete(const std::filesystem::path& path);
    /// The whole file, or nullopt when it is missing, a folder, or unreadable.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& path);
    /// Replaces `path` with `bytes` so that a crash leaves either the old or the new file: a
    /// fresh temporary beside it (never following a link), synced, renamed over `path` (a link
    /// at `path` is replaced, not followed), then the folder is synced (see AtomicWrite). On
    /// failure the old file is untouched and the temporary removed. Never throws.
    static Result WriteAllBytesAtomic(const std::filesystem::path& path,
                                      std::span<const uint8_t> bytes);
    /// Same as above for text.
    static Result WriteAllBytesAtomic(const std::filesystem::path& path, std::string_view text);
    /// Creates the folder and its parents; ok when it exists as a folder afterwards.
    static Result CreateDirectory(const std::filesystem::path& path);

    /// Outcome of KeepAside: where the file went, or why it could not move.
    struct KeptAside {
        std::filesystem::path where;  // empty when it could not be moved
        std::string error;
        explicit operator bool() const { return !where.empty(); }
    };
    /// Moves `path` (a file, a link or a folder) out of the way to a new name beside it,
    /// `<name><suffix>-YYYYMMDD-HHMMSS` (with `-2`, `-3`... when that is taken), never
    /// replacing anything. Then removes the oldest such copies that are plain files until at
    /// most `keep` remain (folders are never removed).
    static KeptAside KeepAside(const std::filesystem::path& path, std::string_view suffix,
                               int keep);
    /// Writes `bytes` (what was read from `path`) to a new name as KeepAside would give it,
    /// and leaves `path` where it is: for a file that will be replaced once its copy is safe.
    /// A copy that cannot be written whole is removed. Prunes as KeepAside does.
    static KeptAside KeepCopy(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                              std::string_view suffix, int keep);
    /// The copies KeepAside made of `path` with `suffix`, oldest first.
    static std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& path,
                                                         std::string_view suffix);

    /// Installs (or, with nullptr, removes) the write fault seam; the step count starts at 0.
    static void SetWriteFaultForTests(WriteFault fail);
    /// The counting form of the seam: the `n`-th step asked about from now on (1 = the next)
    /// fails with `err`, and with `persistent` every step after it too (a disk that filled up
    /// or died); earlier steps go through. `n` = 0 only counts.
    static void FailStepForTests(int n, int err, bool persistent = false);
    /// Steps the seam was asked about since it was installed.
    static int StepsForTests();
    /// Asks the seam about one step; true, with errno set, when that step is to fail. Every
    /// write, commit and recovery asks it before each step that changes the disk.
    static bool FaultInjected(std::string_view step, std::string_view file);
    /// Asks the predicate form of the seam (SetWriteFaultForTests) about reading `file`, as
    /// step "read"; true, with errno set, when the read is to fail. Reads change nothing on the
    /// disk, so the counting form neither counts nor fails them.
    static bool ReadFaultInjected(std::string_view file);
    /// Platform path join (`a / b`; an absolute `b` wins, as the platform does).
    static std::filesystem::path Join(const std::filesystem::path& a,
                                      const std::filesystem::path& b);
};

}  // namespace engine
