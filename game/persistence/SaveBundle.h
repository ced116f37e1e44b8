// SaveBundle: a player's progress as one file to take to another device: the save file and the
// stored settings of a data folder in a small container (the `.frostmine` file that `frostmine
// save export` writes and the page's "Export save" downloads; the same bytes from both). Reading
// one applies every check a loaded save and settings file get, and more, since the file comes
// from outside; installing one replaces both files in one commit (engine::AtomicWrite), after
// keeping what it replaces as a bundle of its own, so a refused or failed import changes nothing
// and a mistaken one can be undone.
//
// Layout (integers little-endian; 64-bit FNV-1a checksums, as the commit journal keeps):
//    0  8  magic 89 46 4D 53 0D 0A 1A 0A ("\x89FMS\r\n\x1a\n": a copy that changes line ends
//          or drops the eighth bit breaks it, and no text file starts so)
//    8  4  version, 1
//   12  4  S, the settings part's length: settings.json's text, as the game writes it
//   16  4  N, the save part's length: saveFile.dat's bytes as they are; 0 when the level has no
//          save yet (a fresh level after the portal)
//   20  8  checksum of the settings part
//   28  8  checksum of the save part
//   36  8  checksum of bytes 0..35
//   44     the settings part, then the save part; the file ends there (44 + S + N bytes)
// A later version keeps the first 12 bytes as they are, so this one can say it is newer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/saveData.h"

namespace game {

class SaveBundle {
  public:
    static constexpr std::string_view kExtension = ".frostmine";
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kHeaderBytes = 44;
    /// The largest bundle: both parts as large as the game reads them.
    static constexpr uintmax_t kMaxBytes =
        kHeaderBytes + engine::Settings::kMaxFileBytes + SaveFile::kMaxBytes;
    /// Bundles of replaced progress kept in the data folder; older ones are removed.
    static constexpr int kKeptCopies = 5;
    /// Where an import keeps the progress it replaces:
    /// `<data folder>/replaced-progress.frostmine-YYYYMMDD-HHMMSS`.
    static constexpr std::string_view kReplacedName = "replaced-progress";

    /// A player's progress, checked: every stored setting and the save file's bytes.
    struct Progress {
        std::map<std::string, int> settings;
        std::vector<uint8_t> save;      // empty: no save file
        std::optional<saveData> level;  // the save decoded, when there is one
        bool HasSave() const { return !save.empty(); }
    };

    /// Outcome of a read: the progress, or one line saying why not.
    struct Read {
        std::optional<Progress> progress;
        std::string error;
        bool Ok() const { return progress.has_value(); }
    };

    /// The bundle of `progress` (its settings in the settings file's own text).
    static std::vector<uint8_t> Encode(const Progress& progress);
    /// A bundle of two parts as they are, unchecked.
    static std::vector<uint8_t> Encode(std::span<const uint8_t> settingsText,
                                       std::span<const uint8_t> save);
    /// Reads a bundle: layout and checksums, the settings as strictly as ParseText and each
    /// ranged key within its range (StoredSettings::RangeOf), the save as a save file is read
    /// (at most SaveFile::kMaxBytes, a stream that decodes to a saveData). Never throws.
    static Read Decode(std::span<const uint8_t> bytes);
    /// Why a file of `size` bytes is refused before it is read; empty when it is not.
    static std::string SizeProblem(uintmax_t size);
    /// Decode of `file`: a regular file (a link to one counts), no larger than kMaxBytes,
    /// opened without waiting on a pipe or device. Errors are "<file>: <reason>".
    static Read ReadFile(const std::filesystem::path& file);

    /// What `folder` holds now, for an export: settings.json read strictly (a key outside its
    /// range is brought into it, with a warning, as the game reads it) and saveFile.dat, which
    /// must load. A commit this run left unfinished there is finished first. Only while no
    /// one else writes there (the data folder's lock). Neither file is an empty progress.
    static Read Collect(const std::filesystem::path& folder);
    /// Replaces `folder`'s settings and save file with `progress` in one commit (the save file
    /// deleted when it has none). What they held before is first kept as a bundle beside them
    /// (`keptAs`, empty when there was nothing); when that cannot be written, nothing changes.
    /// A failure is one line saying so and that both files are as they were; only a disk that
    /// fails midway and keeps failing can leave the commit to the next start (engine::
    /// CommitJournal), which the line then says.
    static engine::Files::Result Install(const std::filesystem::path& folder,
                                         const Progress& progress,
                                         std::filesystem::path* keptAs = nullptr);

    /// One line for a person: "level 2, 340 coins, a level in progress with 16 gems in 4 carts".
    static std::string Describe(const Progress& progress);
};

}  // namespace game
