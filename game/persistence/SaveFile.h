// SaveFile: the save file `saveFile.dat` in the data folder. Writing never leaves half a file:
// the stream goes to a fresh temporary file beside it, is synced, renamed over the old one, and
// the folder is synced (engine::AtomicWrite); a failure keeps the old file and comes back as one
// line. A save commits the stored settings and the save file together (WriteWithSettings), so
// the coins in one always match the gems in the other, and so does the level change
// (DeleteWithSettings: the save gone and the level counter raised, or neither). Reading tells a
// missing file (a fresh level) from one that cannot be read, and a bad file (or a folder at its
// name) is kept aside as `saveFile.dat.corrupt-<time>` instead of being lost.
//
// A save belongs to the scene it was made in: every save commits the stored setting
// `SaveScene` (SceneMark of the scene's name) with the file, and a level does not load a file
// another scene wrote (one the portal could not delete, on a folder that turned read-only).
// The file's own layout does not change; a file from a build before the mark loads anywhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Files.h"
#include "game/persistence/saveData.h"

namespace engine {
class AtomicWrite;
}

namespace game {

class SaveFile {
  public:
    static constexpr std::string_view kFileName = "saveFile.dat";
    static constexpr std::string_view kCorruptSuffix = ".corrupt";
    /// Copies kept aside; older ones are removed.
    static constexpr int kKeptCopies = 5;
    /// Larger files are refused before they are read (and kept aside): a real save is a few
    /// kilobytes (a hundred carts is about 11 KB), and reading the stream costs time and memory
    /// with its size whatever is then cut.
    static constexpr uintmax_t kMaxBytes = 1u << 20;

    /// Outcome of a read: the record, nothing (no file), or one error line.
    struct Loaded {
        std::optional<saveData> data;
        bool missing = false;
        bool otherScene = false;  // missing because another scene wrote it (left in place)
        std::string error;        // "Cannot load <path>: <reason>"
        size_t trailingBytes = 0;
        bool Ok() const { return data.has_value(); }
    };

    /// `<data folder>/saveFile.dat`; throws engine::FileError when there is no data folder.
    static std::filesystem::path Path();
    /// True when the save file exists (false when there is no data folder either).
    static bool Exists();
    /// Encodes `data` and replaces `file` atomically, creating its folder when missing. Anything
    /// but a file at that name (a folder) is kept aside first, with a log line.
    static engine::Files::Result Write(const std::filesystem::path& file, const saveData& data);
    /// Write(Path(), data); a missing data folder is an error result, not an exception.
    static engine::Files::Result Write(const saveData& data);
    /// The mark of `scene` that the stored setting SaveScene holds (a checksum of its name).
    static int SceneMark(std::string_view scene);
    /// One commit of the stored settings (with the values staged for it, and SaveScene marking
    /// `scene`) and Path(): both are prepared first and committed as one (engine::AtomicWrite).
    /// A failure leaves both files as they were.
    static engine::Files::Result WriteWithSettings(const saveData& data, std::string_view scene);
    /// The same commit to `file`, with what the caller keeps for its next save (SaveWriter):
    /// the stream is encoded into `bytes` and the files are prepared through `write`.
    static engine::Files::Result WriteWithSettings(const saveData& data, std::string_view scene,
                                                   const std::filesystem::path& file,
                                                   std::vector<uint8_t>& bytes,
                                                   engine::AtomicWrite& write);
    /// The level change: one commit that removes the save file and writes the stored settings
    /// with what is staged for it (the raised level counter, the coins and upgrades of a save
    /// that could not be written). A failure leaves both as they were and the staged values
    /// staged.
    static engine::Files::Result DeleteWithSettings();
    /// The bytes of `file`, or nullopt with `error` ("<path>: <reason>") when it is missing,
    /// not a regular file, larger than kMaxBytes or unreadable.
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file,
                                                         std::string& error);
    /// Reads and decodes `file` (after finishing a commit this run left unfinished there).
    static Loaded Read(const std::filesystem::path& file);
    /// Read(file) for a level of `scene`: a file the stored SaveScene marks as another scene's
    /// reads as missing (with a log line) and stays where it is.
    static Loaded Read(const std::filesystem::path& file, std::string_view scene);
    /// Read(Path()).
    static Loaded Read();
    /// Moves `file` to `<file>.corrupt-<time>`, never replacing an older copy (the oldest
    /// beyond kKeptCopies are removed).
    static engine::Files::KeptAside KeepAside(const std::filesystem::path& file);
    /// Removes the save file; false when there was none.
    static bool Delete();
};

}  // namespace game
