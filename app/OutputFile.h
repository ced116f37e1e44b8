// OutputFile: the files a run writes where the user said (--state-out, --screenshot). A new
// file or a regular one is replaced atomically; a device, pipe, socket, folder or link at the
// path is refused, never replaced (run as root, the rename swapped /dev/full for a plain file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/Files.h"

namespace app {

class OutputFile {
  public:
    /// "" when `file` may be written, else "OPTION FILE: reason" (for the command line).
    static std::string Check(std::string_view option, const std::filesystem::path& file);
    /// Looks again (the path may have changed during the run), then writes `bytes` atomically.
    /// The error names the path.
    static engine::Files::Result Write(const std::filesystem::path& file,
                                       std::span<const uint8_t> bytes);
    static engine::Files::Result Write(const std::filesystem::path& file, std::string_view text);
};

}  // namespace app
