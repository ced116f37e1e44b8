/*
 * Packs a player's settings and level save into one export file and puts such a file back into a
 * folder. Encode writes a header with sizes and checksums, then the two parts; Decode takes them
 * apart and answers with a Progress or the first reason for refusal. ReadFile feeds Decode from
 * disk, while Collect builds a Progress from a folder's own files. Install writes a Progress over
 * a folder as one commit, after keeping what was there as another bundle. Collect and Install
 * first settle a commit left pending, since the two files form one state.
 */
#include "game/persistence/SaveBundle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/CommitJournal.h"
#include "engine/platform/Log.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SettingsKeys.h"
#include "game/persistence/StoredSettings.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kMagic[8] = {0x89, 'F', 'M', 'S', '\r', '\n', 0x1A, '\n'};
constexpr size_t kVersionEnd = 12;  // magic and version: what every version keeps in place

// Lowest byte first whatever the machine's own order, so a bundle reads alike everywhere:
// 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Undoes PutU32 by starting at the highest byte and shifting each lower one in. It checks no
// bounds, so the caller must know that four bytes lie at `at`.
uint32_t GetU32(std::span<const uint8_t> b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}
uint64_t GetU64(std::span<const uint8_t> b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

std::string Bytes(uintmax_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

SaveBundle::Read Refused(std::string why) {
    SaveBundle::Read r;
    r.error = std::move(why);
    return r;
}

// A save file's stream starts with its header record: a player who picks saveFile.dat itself
// is told what to pick instead.
bool IsBareSave(std::span<const uint8_t> bytes) {
    return !bytes.empty() && bytes[0] == 0x00 && SaveDataCodec::Decode(bytes).Ok();
}

// The settings part as the game may use it: every value a 32-bit integer, each ranged key in
// its range. Empty when it is.
std::string SettingsProblem(std::span<const uint8_t> text, std::map<std::string, int>& out) {
    std::string error;
    std::optional<std::map<std::string, int>> values = engine::Settings::ParseText(text, error);
    if (!values) return "its settings cannot be read: " + error;
    for (const auto& [key, value] : *values) {
        const auto range = StoredSettings::RangeOf(key);
        if (range && !range->Contains(value))
            return "its setting " + key + " = " + std::to_string(value) + " is outside " +
                   range->Text();
    }
    // Handed over only when the whole text passed, so a refusal leaves `out` as it was.
    out = std::move(*values);
    return {};
}

// The whole of a regular file no larger than `most` bytes (the most `what` can be): opened
// without waiting (a pipe or a device at the name is refused, not read), then asked what it is.
std::optional<std::vector<uint8_t>> ReadBounded(const fs::path& file, uintmax_t most,
                                                std::string_view what, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file"
                                : std::string("it cannot be opened (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asked of the open descriptor and not of the name, so the answer is about the very file that
    // will be read, even if the name is given to another meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        return std::nullopt;
    }
    if (static_cast<uintmax_t>(st.st_size) > most) {
        error = "it is " + Bytes(static_cast<uintmax_t>(st.st_size)) + ", more than " +
                std::string(what) + " can be (at most " + Bytes(most) + ")";
        return std::nullopt;
    }
    // One byte more than the reported size: for a file of exactly `most` bytes this leaves room to
    // see it grow, as `got` then reaches most + 1.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    // A read may return less than asked, so this goes on until the end of the file or a full
    // buffer; an interrupted call is repeated.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("it cannot be read (") + std::strerror(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > most) {  // it grew while it was read
        error = "it grew past the most " + std::string(what) + " can be while it was read";
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

// The folder's files as they are, for the bundle that keeps them: a file that is not there, not
// a regular file or too large to be the game's contributes nothing.
std::vector<uint8_t> RawPart(const fs::path& file, uintmax_t most) {
    std::string ignored;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this name contributes nothing, whereas
    // the open in ReadBounded would follow it.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return ReadBounded(file, most, "the file", ignored).value_or(std::vector<uint8_t>{});
}

// True when `folder` holds `progress` as Install writes it.
bool PairHolds(const fs::path& folder, const SaveBundle::Progress& progress) {
    const std::string text = engine::Settings::Text(progress.settings);
    const auto settings = engine::Files::ReadAllBytes(folder / engine::Settings::kFileName);
    if (!settings || !std::equal(settings->begin(), settings->end(), text.begin(), text.end()))
        return false;
    const fs::path saveFile = folder / SaveFile::kFileName;
    if (!progress.HasSave()) return !engine::Files::Exists(saveFile);
    return engine::Files::ReadAllBytes(saveFile) == progress.save;
}

}  // namespace

std::vector<uint8_t> SaveBundle::Encode(std::span<const uint8_t> settingsText,
                                        std::span<const uint8_t> save) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.reserve(kHeaderBytes + settingsText.size() + save.size());
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(settingsText.size()));
    PutU32(out, static_cast<uint32_t>(save.size()));
    PutU64(out, engine::CommitJournal::Checksum(settingsText));
    PutU64(out, engine::CommitJournal::Checksum(save));
    // Must come after the other fields and before the parts, as it covers `out` as it stands: 8
    // bytes of magic, three 4-byte fields and two 8-byte checksums, 36 in all. With its own 8 the
    // header is 44 bytes.
    PutU64(out, engine::CommitJournal::Checksum(out));
    out.insert(out.end(), settingsText.begin(), settingsText.end());
    out.insert(out.end(), save.begin(), save.end());
    return out;
}

// Only the settings and the raw save bytes go in; `level` is left out because Decode makes it
// again from the save.
std::vector<uint8_t> SaveBundle::Encode(const Progress& progress) {
    const std::string text = engine::Settings::Text(progress.settings);
    return Encode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        progress.save);
}

std::string SaveBundle::SizeProblem(uintmax_t size) {
    if (size <= kMaxBytes) return {};
    return "it is " + Bytes(size) + ", more than a save export can be (at most " +
           Bytes(kMaxBytes) + ")";
}

SaveBundle::Read SaveBundle::Decode(std::span<const uint8_t> b) {
    if (std::string size = SizeProblem(b.size()); !size.empty()) return Refused(size);
    if (b.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), b.begin())) {
        if (IsBareSave(b))
            return Refused(
                "it is a save file itself, not a save export (frostmine save export, "
                "or Export save in the game's settings, makes one)");
        return Refused("it is not a Frostmine save export");
    }
    // Magic and version need just 12 bytes and are checked before this version's header length is
    // asked for, so a bundle of another version is named as such and not called cut short.
    if (b.size() < kVersionEnd) return Refused("it is cut short: " + Bytes(b.size()));
    const uint32_t version = GetU32(b, 8);
    if (version > kVersion)
        return Refused("it was made by a newer Frostmine (save export version " +
                       std::to_string(version) + "; this one reads version " +
                       std::to_string(kVersion) + ")");
    if (version != kVersion)
        return Refused("its version " + std::to_string(version) + " is none Frostmine writes");
    if (b.size() < kHeaderBytes)
        return Refused("it is cut short: " + Bytes(b.size()) + ", less than its header");
    // Checked before the sizes are used, so a flipped bit in the header is reported as that and
    // not as a wrong length.
    if (engine::CommitJournal::Checksum(b.first(kHeaderBytes - 8)) != GetU64(b, kHeaderBytes - 8))
        return Refused("its header is damaged (its checksum does not match)");
    const uint64_t settingsSize = GetU32(b, 12), saveSize = GetU32(b, 16);
    if (settingsSize > engine::Settings::kMaxFileBytes)
        return Refused("its settings part is " + Bytes(settingsSize) +
                       ", more than a settings file can be");
    if (saveSize > SaveFile::kMaxBytes)
        return Refused("its save part is " + Bytes(saveSize) + ", more than a save file can be");
    // For 30 bytes of settings and 200 of save the whole is 44 + 30 + 200 = 274: a file of 270
    // bytes is cut short, one of 280 has 6 bytes after its end. The exact match keeps both
    // subspans below inside `b`.
    const uint64_t whole = kHeaderBytes + settingsSize + saveSize;
    if (b.size() < whole)
        return Refused("it is cut short: " + Bytes(b.size()) + " of " + Bytes(whole));
    if (b.size() > whole) return Refused("it has " + Bytes(b.size() - whole) + " after its end");
    const auto settingsText = b.subspan(kHeaderBytes, settingsSize);
    const auto save = b.subspan(kHeaderBytes + settingsSize, saveSize);
    if (engine::CommitJournal::Checksum(settingsText) != GetU64(b, 20))
        return Refused("its settings are damaged (their checksum does not match)");
    if (engine::CommitJournal::Checksum(save) != GetU64(b, 28))
        return Refused("its save file is damaged (its checksum does not match)");

    Progress p;
    if (std::string problem = SettingsProblem(settingsText, p.settings); !problem.empty())
        return Refused(problem);
    // A save part of size 0 means no level in progress, so `level` and `save` stay empty.
    if (!save.empty()) {
        SaveDataCodec::Decoded decoded = SaveDataCodec::Decode(save);
        if (!decoded.Ok()) return Refused("its save file does not load: " + decoded.error);
        p.level = std::move(decoded.data);
        // The bytes go on as they came and are not encoded again, so Install writes the very save
        // that was exported.
        p.save.assign(save.begin(), save.end());
    }
    Read r;
    r.progress = std::move(p);
    return r;
}

SaveBundle::Read SaveBundle::ReadFile(const fs::path& file) {
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes =
        ReadBounded(file, kMaxBytes, "a save export", error);
    if (!bytes) return Refused(file.string() + ": " + error);
    Read r = Decode(*bytes);
    if (!r.Ok()) r.error = file.string() + ": " + r.error;
    return r;
}

SaveBundle::Read SaveBundle::Collect(const fs::path& folder) {
    // An unfinished commit could leave the settings of one state beside the save of another, so it
    // is settled before either file is looked at.
    if (engine::Files::Result pending = engine::AtomicWrite::FinishPending(folder); !pending)
        return Refused(pending.error);
    Progress p;
    const fs::path settingsFile = folder / engine::Settings::kFileName;
    // A missing file is no error: the settings stay empty, and a folder with neither file gives an
    // empty Progress.
    if (engine::Files::Exists(settingsFile)) {
        std::string error;
        const std::optional<std::vector<uint8_t>> text =
            ReadBounded(settingsFile, engine::Settings::kMaxFileBytes, "a settings file", error);
        std::optional<std::map<std::string, int>> values;
        if (text) values = engine::Settings::ParseText(*text, error);
        if (!values) return Refused(settingsFile.string() + ": " + error);
        // Exported as the game reads them, so that the file imports anywhere.
        for (auto& [key, value] : *values) {
            const auto range = StoredSettings::RangeOf(key);
            if (!range || range->Contains(value)) continue;
            // With a range of 1 to 10, a stored 12 goes out as 10. Decode would refuse the 12, so
            // leaving it would make an export that cannot be imported.
            const int used = std::clamp(value, range->lo, range->hi);
            engine::Log::Warning("Stored setting " + key + " = " + std::to_string(value) +
                                 " is outside " + range->Text() + "; exported as " +
                                 std::to_string(used));
            value = used;
        }
        p.settings = std::move(*values);
    }
    const fs::path saveFile = folder / SaveFile::kFileName;
    if (engine::Files::Exists(saveFile)) {
        std::string error;
        std::optional<std::vector<uint8_t>> bytes = SaveFile::ReadBytes(saveFile, error);
        if (!bytes) return Refused(error);
        // Decoded here although the raw bytes are what is exported, so a save that Decode would
        // refuse fails now and not at import.
        SaveDataCodec::Decoded decoded = SaveDataCodec::Decode(*bytes);
        if (!decoded.Ok()) return Refused(saveFile.string() + " does not load: " + decoded.error);
        p.level = std::move(decoded.data);
        p.save = std::move(*bytes);
    }
    Read r;
    r.progress = std::move(p);
    return r;
}

engine::Files::Result SaveBundle::Install(const fs::path& folder, const Progress& progress,
                                          fs::path* keptAs) {
    // Stays empty unless a copy is really made, so the caller can tell from it whether there was
    // anything to keep.
    if (keptAs) keptAs->clear();
    if (engine::Files::Result made = engine::Files::CreateDirectory(folder); !made) return made;
    // Settled before the old files are read, or the copy kept below could mix two states.
    if (engine::Files::Result pending = engine::AtomicWrite::FinishPending(folder); !pending)
        return pending;
    const fs::path settingsFile = folder / engine::Settings::kFileName;
    const fs::path saveFile = folder / SaveFile::kFileName;

    // What is replaced stays within reach: `frostmine save import` of this file brings it back.
    const std::vector<uint8_t> oldSettings = RawPart(settingsFile, engine::Settings::kMaxFileBytes);
    const std::vector<uint8_t> oldSave = RawPart(saveFile, SaveFile::kMaxBytes);
    // The parts go in as raw bytes, neither parsed nor clamped, so old files that no longer load
    // are kept too and do not stop the import. With both parts empty there is nothing to keep.
    if (!oldSettings.empty() || !oldSave.empty()) {
        const engine::Files::KeptAside kept = engine::Files::KeepCopy(
            folder / kReplacedName, Encode(oldSettings, oldSave), kExtension, kKeptCopies);
        if (!kept)
            return {false, "Cannot keep a copy of the progress in " + folder.string() +
                               " before it is replaced (" + kept.error +
                               "); the save and settings there are as they were"};
        if (keptAs) *keptAs = kept.where;
    }

    // Both changes are prepared first and take effect in the one Commit, so that the new settings
    // and the new save arrive together.
    engine::AtomicWrite write;
    engine::Files::Result result =
        write.Prepare(settingsFile, engine::Settings::Text(progress.settings));
    if (result) {
        // Progress without a save deletes the one in the folder; left there, another game's level
        // would sit beside the imported settings.
        if (progress.HasSave())
            result = write.Prepare(saveFile, progress.save);
        else
            write.PrepareDelete(saveFile);
    }
    if (result) result = write.Commit();
    if (result) return result;
    // A failure has three outcomes: no journal is left and the old pair stands; the journal could
    // be finished and the folder holds the new pair, which counts as success; or it is still
    // pending and the result is open.
    write.Abort();
    if (!engine::AtomicWrite::HasPending(folder))
        return {false, result.error + "; the save and settings in " + folder.string() +
                           " are as they were"};
    // The journal could not be taken back: it may be whole, and then it decides.
    if (engine::AtomicWrite::FinishPending(folder) && PairHolds(folder, progress)) return {};
    // Asked again, because FinishPending may have cleared the journal since the first check.
    if (!engine::AtomicWrite::HasPending(folder))
        return {false, result.error + "; the save and settings in " + folder.string() +
                           " are as they were"};
    return {false, result.error + "; the disk failed midway: the next start finishes the import " +
                       "or keeps the old save and settings, as the disk decides"};
}

// Works from the settings and the decoded level alone and reads no file. Level 2 with 1 coin, 3
// gems and 1 cart gives "level 2, 1 coin, a level in progress with 3 gems in 1 cart".
std::string SaveBundle::Describe(const Progress& progress) {
    auto setting = [&](std::string_view key) -> std::optional<int> {
        auto it = progress.settings.find(std::string(key));
        if (it == progress.settings.end()) return std::nullopt;
        return it->second;
    };
    const int level = setting(SettingsKeys::kLevel).value_or(SettingsKeys::kLevelDefault);
    std::optional<int> coins = setting(SettingsKeys::kCoin);
    // The stored setting wins, even at 0; the save's own coins count only when the key is absent.
    if (!coins && progress.level)
        if (const int* c = progress.level->resources.Find(Resource::Type::Coin)) coins = *c;
    std::string text = "level " + std::to_string(level) + ", " + std::to_string(coins.value_or(0)) +
                       (coins.value_or(0) == 1 ? " coin" : " coins");
    if (!progress.level) return text + ", no level in progress";
    const int* gems = progress.level->resources.Find(Resource::Type::Gem);
    const size_t carts = progress.level->carts.size();
    const int g = gems ? *gems : 0;
    return text + ", a level in progress with " + std::to_string(g) + (g == 1 ? " gem" : " gems") +
           " in " + std::to_string(carts) + (carts == 1 ? " cart" : " carts");
}

}  // namespace game
