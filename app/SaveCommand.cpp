/*
 * Each command returns the exit code, 0 or 1, and puts its failure on `err`. Dump and Check work
 * on a single file through ReadSave and never touch the data folder. Export and Import take the
 * folder through LockedDataFolder and move a SaveBundle progress: Export collects it from the
 * folder and encodes it into the file, Import reads it from the file and installs it in the
 * folder. What can be judged from the file alone is judged before the folder is locked, and the
 * target is written last.
 */
#include "app/SaveCommand.h"

#include <optional>
#include <ostream>

#include <sys/stat.h>

#include "engine/nrbf/GraphJson.h"
#include "engine/nrbf/GraphView.h"
#include "engine/nrbf/Reader.h"
#include "engine/platform/CommitJournal.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SaveBundle.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"

namespace app {

namespace {

// Only exactly 1 takes the singular: 0 gives "0 carts", 1 gives "1 cart".
std::string Plural(size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The save file's bytes; nullopt once `command` ("dump", "check") has said on `err` why not.
auto ReadSave(const std::filesystem::path& file, const char* command, std::ostream& err) {
    std::string error;
    auto bytes = game::SaveFile::ReadBytes(file, error);
    if (!bytes) err << "frostmine: save " << command << ": " << error << "\n";
    return bytes;
}

namespace fs = std::filesystem;

// The data folder as a run takes it (--data-dir, else the XDG one), locked for the command;
// nullopt once `err` has said why not. Export wants one that exists; import makes it.
std::optional<fs::path> LockedDataFolder(const Options& options, const char* command, bool make,
                                         std::ostream& err) {
    // Must come before Path(), so that the option is in force when the folder is resolved.
    if (options.dataDir) engine::DataFolder::SetOverride(*options.dataDir);
    try {
        const fs::path folder = engine::DataFolder::Path();
        std::error_code ec;
        // Import passes `make` as true and skips this test, so it can go on to a folder that is
        // not there yet. With `ec` a failed lookup does not throw; it counts as no folder.
        if (!make && !fs::is_directory(folder, ec)) {
            err << "frostmine: save " << command << ": the data folder " << folder.string()
                << " does not exist: there is no progress to export\n";
            return std::nullopt;
        }
        std::string error;
        // The caller gets only the path back, and no command here releases the lock, so it covers
        // everything done after this call.
        if (!engine::DataFolder::Lock(error)) {
            err << "frostmine: save " << command << ": " << error << "; close the game first\n";
            return std::nullopt;
        }
        return folder;
    } catch (const engine::FileError& e) {
        err << "frostmine: save " << command << ": " << e.what() << "\n";
        return std::nullopt;
    }
}

// What stands at a name export would write to, when it is not a file it may replace.
const char* NotAFile(const fs::path& file) {
    struct stat st {};
    // lstat looks at the name itself, where stat would follow a link and report a link to a
    // regular file as regular. A failed lstat, as for a name that does not exist yet, also returns
    // nullptr; any real trouble with the path then shows up when the file is written.
    if (::lstat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    if (S_ISLNK(st.st_mode)) return "a link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

// True when `file` is one of the files the game keeps in `folder`: an export written over the
// save file would lose the save it holds.
bool IsFolderFile(const fs::path& folder, const fs::path& file) {
    const std::string name = file.filename().string();
    std::error_code ec;
    // The folders are compared only when the name matches. equivalent asks whether both paths lead
    // to the same folder, so a relative spelling or a linked parent is still recognised. A bare
    // file name has an empty parent path, hence the "." in its place. If the parent cannot be
    // looked up, `ec` takes the error and the answer is false.
    return (name == game::SaveFile::kFileName || name == engine::Settings::kFileName ||
            name == engine::CommitJournal::kFileName || name == engine::FolderLock::kFileName) &&
           fs::equivalent(file.has_parent_path() ? file.parent_path() : fs::path("."), folder, ec);
}

}  // namespace

int SaveCommand::Dump(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const auto bytes = ReadSave(file, "dump", err);
    if (!bytes) return 1;
    const engine::nrbf::ReadResult stream = engine::nrbf::Reader::Read(*bytes);
    if (!stream.Ok()) {
        err << "frostmine: save dump: " << file.string() << ": " << stream.error << "\n";
        return 1;
    }
    // The stream's fields are filled in before the save record is tried, so a readable stream that
    // is not a save still prints its objects.
    nlohmann::json j;
    j["file"] = file.string();
    j["stream"] = engine::nrbf::GraphJson::Dump(*stream.graph);
    j["endOffset"] = stream.endOffset;
    j["trailingBytes"] = stream.trailingBytes;
    int code = 0;
    try {
        // FromGraph throws SchemaError when the objects do not form a save. That ends in exit code
        // 1, but the JSON below is still printed, with the reason in "error".
        j["saveData"] = game::SaveDataCodec::ToJson(game::SaveDataCodec::FromGraph(*stream.graph));
    } catch (const engine::nrbf::SchemaError& e) {
        j["saveData"] = nullptr;
        j["error"] = e.what();
        err << "frostmine: save dump: " << file.string() << " is not a save file: " << e.what()
            << "\n";
        code = 1;
    }
    // Indents by 2 and leaves non-ASCII text as UTF-8. The replace handler matters for damaged
    // files: with the default one, dump throws on a string that is not valid UTF-8.
    out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return code;
}

int SaveCommand::Check(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const auto bytes = ReadSave(file, "check", err);
    if (!bytes) return 1;
    const game::SaveDataCodec::Decoded d = game::SaveDataCodec::Decode(*bytes);
    if (!d.Ok()) {
        err << "frostmine: save check: " << file.string() << " does not load: " << d.error << "\n";
        return 1;
    }
    out << "frostmine: save check: " << file.string()
        << " loads: " << Plural(d.data->resources.size(), "resource kind", "resource kinds") << ", "
        << Plural(d.data->carts.size(), "cart", "carts") << ", "
        << Plural(d.data->bridgeProgress.size(), "brick bridge", "brick bridges");
    // Bytes after the end record do not fail the check: with 3 of them the line ends in "(3 bytes
    // after the end record ignored)" and the exit code stays 0.
    if (d.trailingBytes)
        out << " (" << Plural(d.trailingBytes, "byte", "bytes") << " after the end record ignored)";
    out << "\n";
    return 0;
}

int SaveCommand::Export(const Options& options, std::ostream& out, std::ostream& err) {
    const fs::path& file = options.saveFile;
    if (const char* what = NotAFile(file)) {
        err << "frostmine: save export: " << file.string() << " is " << what
            << "; export writes only a new file or replaces a regular one\n";
        return 1;
    }
    const std::optional<fs::path> folder = LockedDataFolder(options, "export", false, err);
    if (!folder) return 1;
    // Needs the resolved folder, so it cannot join the check of the file name above.
    if (IsFolderFile(*folder, file)) {
        err << "frostmine: save export: " << file.string()
            << " is one of the game's own files; export to a file of its own\n";
        return 1;
    }
    // As a run opens them: a damaged file is kept aside, a bad key's neighbours kept.
    engine::Settings::Open(*folder);
    const game::SaveBundle::Read read = game::SaveBundle::Collect(*folder);
    if (!read.Ok()) {
        err << "frostmine: save export: " << read.error << "; nothing was written\n";
        return 1;
    }
    const game::SaveBundle::Progress& progress = *read.progress;
    // Either part is enough: settings without a save are exported too. Only when both are missing
    // does it stop, before a file already at the target is replaced.
    if (progress.settings.empty() && !progress.HasSave()) {
        err << "frostmine: save export: " << folder->string()
            << " holds no save and no settings: there is no progress to export\n";
        return 1;
    }
    const std::vector<uint8_t> bytes = game::SaveBundle::Encode(progress);
    if (const engine::Files::Result written = engine::Files::WriteAllBytesAtomic(file, bytes);
        !written) {
        err << "frostmine: save export: " << written.error << "\n";
        return 1;
    }
    out << "frostmine: save export: wrote " << file.string() << " (" << bytes.size()
        << " bytes): " << game::SaveBundle::Describe(progress) << "\n";
    return 0;
}

int SaveCommand::Import(const Options& options, std::ostream& out, std::ostream& err) {
    // Checked whole before the data folder is so much as locked.
    const game::SaveBundle::Read read = game::SaveBundle::ReadFile(options.saveFile);
    if (!read.Ok()) {
        err << "frostmine: save import: " << read.error << "; nothing was changed\n";
        return 1;
    }
    // From here on the bundle is known to be readable, so a bad file never creates or locks a
    // folder.
    const std::optional<fs::path> folder = LockedDataFolder(options, "import", true, err);
    if (!folder) return 1;
    // Install fills this with the place of the old progress; when it stays empty, the message
    // leaves that part out.
    fs::path kept;
    const engine::Files::Result installed =
        game::SaveBundle::Install(*folder, *read.progress, &kept);
    if (!installed) {
        err << "frostmine: save import: " << installed.error << "\n";
        return 1;
    }
    out << "frostmine: save import: " << folder->string() << " now holds "
        << game::SaveBundle::Describe(*read.progress) << " from " << options.saveFile.string();
    if (!kept.empty()) out << "; what it held before is kept as " << kept.string();
    out << "\n";
    return 0;
}

}  // namespace app
