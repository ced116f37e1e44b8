#include "game/persistence/SaveFile.h"

#include "engine/platform/DataFolder.h"
#include "game/persistence/SaveDataCodec.h"

namespace game {

namespace fs = std::filesystem;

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

engine::Files::Result SaveFile::Write(const fs::path& file, const saveData& data) {
    if (file.has_parent_path() && !engine::Files::Exists(file.parent_path())) {
        engine::Files::Result made = engine::Files::CreateDirectory(file.parent_path());
        if (!made) return made;
    }
    const std::vector<uint8_t> bytes = SaveDataCodec::Encode(data);
    return engine::Files::WriteAllBytesAtomic(file, bytes);
}

engine::Files::Result SaveFile::Write(const saveData& data) {
    try {
        return Write(Path(), data);
    } catch (const engine::FileError& e) {
        return {false, e.what()};
    }
}

std::optional<std::vector<uint8_t>> SaveFile::ReadBytes(const fs::path& file, std::string& error) {
    std::error_code ec;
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
    if (!ec && size > kMaxBytes) {
        error =
            file.string() + ": " + std::to_string(size) + " bytes is more than a save file can be";
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAllBytes(file);
    if (!bytes) error = file.string() + ": the file cannot be read";
    return bytes;
}

SaveFile::Loaded SaveFile::Read(const fs::path& file) {
    Loaded out;
    std::error_code ec;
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
    out.trailingBytes = decoded.trailingBytes;
    return out;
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

bool SaveFile::KeepAside(const fs::path& file) {
    fs::path aside = file;
    aside += kCorruptSuffix;
    std::error_code ec;
    fs::rename(file, aside, ec);
    return !ec;
}

bool SaveFile::Delete() {
    try {
        return engine::Files::Delete(Path());
    } catch (const engine::FileError&) {
        return false;
    }
}

}  // namespace game
