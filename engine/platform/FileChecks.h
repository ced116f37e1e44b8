// FileChecks: what is at a path before the game reads or writes it, for paths that come from
// outside (a command-line file) or names in folders others can write to. A folder, device, pipe
// or link where a plain file belongs is refused with a reason that says what it is, instead of
// being read without end, written through or replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class FileChecks {
  public:
    /// What a `st_mode` names, as a message says it: "a folder", "a symbolic link", "a device",
    /// "a named pipe", "a socket", "a file".
    static std::string KindOf(unsigned mode);
    /// A byte count for messages: "512 bytes", "16 MiB", "23.4 GiB".
    static std::string SizeText(uint64_t bytes);

    /// Reads all of `path` into `text` when it is a regular file (a link to one is followed)
    /// of at most `maxBytes`; anything else is never opened. False with `error`, a reason
    /// without the path ("it is a folder, not a file"), otherwise.
    static bool ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes,
                                std::string& text, std::string& error);

    /// Whether a file the user named may be written at `path`: nothing there yet, or a regular
    /// file (never a link, which the write would replace). False with `error` (a reason
    /// without the path) for a folder, device, pipe, socket or link. Problems of the folder
    /// around it are left to the write, which names them.
    static bool CheckOutputPath(const std::filesystem::path& path, std::string& error);
};

}  // namespace engine
