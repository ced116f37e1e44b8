// SaveFile: the save file `saveFile.dat` in the data folder. Writing never leaves half a file:
// the stream goes to a temporary file beside it, is synced, renamed over the old one, and the
// folder is synced (engine::Files::WriteAllBytesAtomic); a failure keeps the old file and comes
// back as one line. Reading tells a missing file (a fresh level) from one that cannot be read,
// and a bad file can be kept aside as `saveFile.dat.corrupt` instead of being lost.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Files.h"
#include "game/persistence/saveData.h"

namespace game {

class SaveFile {
  public:
    static constexpr std::string_view kFileName = "saveFile.dat";
    static constexpr std::string_view kCorruptSuffix = ".corrupt";
    /// Larger files are refused before they are read: a real save is a few kilobytes.
    static constexpr uintmax_t kMaxBytes = 64u << 20;

    /// Outcome of a read: the record, nothing (no file), or one error line.
    struct Loaded {
        std::optional<saveData> data;
        bool missing = false;
        std::string error;  // "Cannot load <path>: <reason>"
        size_t trailingBytes = 0;
        bool Ok() const { return data.has_value(); }
    };

    /// `<data folder>/saveFile.dat`; throws engine::FileError when there is no data folder.
    static std::filesystem::path Path();
    /// True when the save file exists (false when there is no data folder either).
    static bool Exists();
    /// Encodes `data` and replaces `file` atomically, creating its folder when missing.
    static engine::Files::Result Write(const std::filesystem::path& file, const saveData& data);
    /// Write(Path(), data); a missing data folder is an error result, not an exception.
    static engine::Files::Result Write(const saveData& data);
    /// The bytes of `file`, or nullopt with `error` ("<path>: <reason>") when it is missing,
    /// not a regular file, larger than kMaxBytes or unreadable.
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file,
                                                         std::string& error);
    /// Reads and decodes `file`.
    static Loaded Read(const std::filesystem::path& file);
    /// Read(Path()).
    static Loaded Read();
    /// Moves `file` to `<file>.corrupt`, replacing an older one; false when it cannot.
    static bool KeepAside(const std::filesystem::path& file);
    /// Removes the save file; false when there was none.
    static bool Delete();
};

}  // namespace game
