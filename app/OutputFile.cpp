/*
 * Passes an output path through one check, once for the command line through Check and again in
 * Write, which returns the refusal as a failed result before any byte is written.
 */
#include "app/OutputFile.h"

#include "engine/platform/FileChecks.h"

namespace app {

std::string OutputFile::Check(std::string_view option, const std::filesystem::path& file) {
    std::string why;
    if (engine::FileChecks::CheckOutputPath(file, why)) return "";
    return std::string(option) + " " + file.string() + ": " + why;
}

engine::Files::Result OutputFile::Write(const std::filesystem::path& file,
                                        std::span<const uint8_t> bytes) {
    std::string why;
    if (!engine::FileChecks::CheckOutputPath(file, why)) return {false, file.string() + ": " + why};
    return engine::Files::WriteAllBytesAtomic(file, bytes);
}

// The text goes out as its size() raw bytes with no terminator added, and gets the same path check
// by way of the byte overload.
engine::Files::Result OutputFile::Write(const std::filesystem::path& file, std::string_view text) {
    return Write(
        file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace app
