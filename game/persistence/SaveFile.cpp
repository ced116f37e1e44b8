/*
 * Reads, writes and deletes the save file, alone or in one commit with the stored settings. A
 * write clears the file's name, encodes the record and replaces the file atomically; a read
 * finishes any pending commit, checks type and size, then decodes. The overloads without a path
 * look up the data folder and turn its FileError into an ordinary result.
 */
#include "game/persistence/SaveFile.h"

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SettingsKeys.h"

namespace game {

namespace fs = std::filesystem;

// Throws engine::FileError when there is no data folder, so callers that report failure by value
// must catch it.
fs::path SaveFile::Path() {
    return engine::DataFolder::Path() / kFileName;
}

bool SaveFile::Exists() {
    try {
        return engine::Files::Exists(Path());
    } catch (const engine::FileError&) {
        return false;
    }
}

namespace {

// Makes the folder and clears the name of anything a file cannot replace (a folder), so that
// one stray folder does not block every save.
engine::Files::Result MakeRoom(const fs::path& file) {
    // symlink_status looks at the name itself, so a link counts as a link and not as its target.
    // Only a real folder goes on to be moved aside.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::is_regular_file(status)) return {};  // an earlier save: the folder is there
    // A bare file name has no parent path, and then there is no folder to make.
    if (!fs::exists(status) && file.has_parent_path() &&
        !engine::Files::Exists(file.parent_path())) {
        engine::Files::Result made = engine::Files::CreateDirectory(file.parent_path());
        if (!made) return made;
    }
    if (!fs::is_directory(status)) return {};
    const engine::Files::KeptAside kept = SaveFile::KeepAside(file);
    if (!kept)
        return {false, "Cannot write " + file.string() + ": a folder is in the way and cannot be " +
                           "moved (" + kept.error + ")"};
    engine::Log::Warning("A folder was in the place of the save file " + file.string() +
                         "; kept as " + kept.where.filename().string());
    return {};
}

}  // namespace

engine::Files::Result SaveFile::Write(const fs::path& file, const saveData& data) {
    engine::Files::Result room = MakeRoom(file);
    if (!room) return room;
    const std::vector<uint8_t> bytes = SaveDataCodec::Encode(data);
    return engine::Files::WriteAllBytesAtomic(file, bytes);
}

// The mark is stored with the settings and compared on load, so changing the hash would make
// existing saves look like another scene's. Results above the int maximum become negative, which
// does not matter as marks are only tested for equality.
int SaveFile::SceneMark(std::string_view scene) {
    // 32-bit FNV-1a: a stored setting is a 32-bit integer.
    uint32_t h = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // give another mark for the same name.
    for (char c : scene) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int>(h);
}

engine::Files::Result SaveFile::WriteWithSettings(const saveData& data, std::string_view scene) {
    fs::path file;
    try {
        file = Path();
    } catch (const engine::FileError& e) {
        return {false, e.what()};
    }
    std::vector<uint8_t> bytes;
    engine::AtomicWrite write;
    return WriteWithSettings(data, scene, file, bytes, write);
}

// The caller may pass the same buffer and write object each time, so a repeated save can reuse the
// buffer's memory. Settings and save go into one commit, so the scene mark and the save it
// describes change together.
engine::Files::Result SaveFile::WriteWithSettings(const saveData& data, std::string_view scene,
                                                  const fs::path& file, std::vector<uint8_t>& bytes,
                                                  engine::AtomicWrite& write) {
    // Staged before PrepareCommit, so that the mark is part of the settings this commit writes.
    engine::Settings::Stage(SettingsKeys::kSaveScene, SceneMark(scene));
    engine::Files::Result result = engine::Settings::PrepareCommit(write);
    if (result) result = MakeRoom(file);
    if (result) {
        SaveDataCodec::Encode(data, bytes);
        result = write.Prepare(file, bytes);
    }
    if (result) result = write.Commit();
    // A failure at any step above lands here, and nothing prepared is committed.
    if (!result) write.Abort();
    // Called on every path once PrepareCommit has run, even when that failed, so the settings
    // learn whether their staged values were written.
    engine::Settings::FinishCommit(result.ok);
    return result;
}

engine::Files::Result SaveFile::DeleteWithSettings() {
    fs::path file;
    try {
        file = Path();
    } catch (const engine::FileError& e) {
        return {false, e.what()};
    }
    engine::AtomicWrite write;
    // The settings join the commit as in WriteWithSettings, so the deletion and the settings
    // change take effect together.
    engine::Files::Result result = engine::Settings::PrepareCommit(write);
    if (result) result = MakeRoom(file);  // a folder at its name is kept aside, not deleted
    if (result) {
        write.PrepareDelete(file);
        result = write.Commit();
    }
    if (!result) write.Abort();
    engine::Settings::FinishCommit(result.ok);
    return result;
}

engine::Files::Result SaveFile::Write(const saveData& data) {
    try {
        return Write(Path(), data);
    } catch (const engine::FileError& e) {
        return {false, e.what()};
    }
}

// Sets error only when it returns nothing. The type and size are checked before opening, so a
// pipe, a device or an oversized file is refused unread.
std::optional<std::vector<uint8_t>> SaveFile::ReadBytes(const fs::path& file, std::string& error) {
    std::error_code ec;
    // Follows links, so a link to a regular file is accepted.
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        error = file.string() + ": no such file";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = file.string() + ": not a file";
        return std::nullopt;
    }
    const uintmax_t size = fs::file_size(file, ec);
    // When the size cannot be found, the read below decides.
    if (!ec && size > kMaxBytes) {
        error =
            file.string() + ": " + std::to_string(size) + " bytes is more than a save file can be";
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAllBytes(file);
    if (!bytes) error = file.string() + ": the file cannot be read";
    return bytes;
}

// Keeps two outcomes apart: missing, when nothing has that name, and an error, when something is
// there but cannot be loaded.
SaveFile::Loaded SaveFile::Read(const fs::path& file) {
    Loaded out;
    // A commit decided but not finished would otherwise be read half done.
    if (engine::Files::Result pending = engine::AtomicWrite::FinishPending(file.parent_path());
        !pending)
        engine::Log::Warning(pending.error);
    std::error_code ec;
    // A link whose target is gone still counts as present here, so ReadBytes reports it as an
    // error and not as a fresh start.
    if (!fs::exists(fs::symlink_status(file, ec))) {
        out.missing = true;
        return out;
    }
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes = ReadBytes(file, error);
    if (!bytes) {
        out.error = "Cannot load " + error;
        return out;
    }
    SaveDataCodec::Decoded decoded = SaveDataCodec::Decode(*bytes);
    if (!decoded.Ok()) {
        out.error = "Cannot load " + file.string() + ": " + decoded.error;
        return out;
    }
    out.data = std::move(decoded.data);
    // Bytes after the stream do not fail the load; their count is handed to the caller.
    out.trailingBytes = decoded.trailingBytes;
    return out;
}

// A missing or unreadable save is returned as it is, and so is one with no stored mark, since
// there is nothing to compare.
SaveFile::Loaded SaveFile::Read(const fs::path& file, std::string_view scene) {
    Loaded out = Read(file);
    if (!out.Ok() || !engine::Settings::HasKey(SettingsKeys::kSaveScene) ||
        engine::Settings::GetInt(SettingsKeys::kSaveScene) == SceneMark(scene))
        return out;
    engine::Log::Warning(file.string() + " was saved in another scene than " + std::string(scene) +
                         "; it is not loaded here, and this level starts fresh");
    // A new result, so the other scene's record is not passed on. With missing set, the caller
    // sees no save, and otherScene says why.
    Loaded other;
    other.missing = true;
    other.otherScene = true;
    return other;
}

SaveFile::Loaded SaveFile::Read() {
    try {
        return Read(Path());
    } catch (const engine::FileError& e) {
        Loaded out;
        out.missing = true;  // no data folder, so no save either
        return out;
    }
}

engine::Files::KeptAside SaveFile::KeepAside(const fs::path& file) {
    return engine::Files::KeepAside(file, kCorruptSuffix, kKeptCopies);
}

// Removes the file alone, leaving the settings untouched, unlike DeleteWithSettings.
bool SaveFile::Delete() {
    try {
        return engine::Files::Delete(Path());
    } catch (const engine::FileError&) {
        return false;
    }
}

}  // namespace game
