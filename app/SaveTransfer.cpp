/*
 * Moves progress between the data folder and a byte buffer while the engine runs. Both directions
 * gather a failure, exceptions from their guarded steps included, in one reason string, log it as
 * a warning and return it; an empty string means success. Export has the level save itself before
 * the folder is read. Import installs the new files first and only then reopens the settings and
 * loads the scene, so that both start from what was imported.
 */
#include "app/SaveTransfer.h"

#include <exception>

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "game/core/IdleEngine.h"
#include "game/persistence/SaveBundle.h"

namespace app {

uintmax_t SaveTransfer::MaxBytes() {
    return game::SaveBundle::kMaxBytes;
}

std::string SaveTransfer::Export(engine::Engine& eng, const std::filesystem::path& folder,
                                 std::vector<uint8_t>& out) {
    std::string reason;
    try {
        // Without an active scene, or without an IdleEngine in it, the folder is exported as it
        // stands.
        if (engine::Scene* scene = eng.ActiveScene())
            if (auto* manager = scene->FindObjectOfType<game::IdleEngine>()) manager->Save();
        // What is on disk, so that the coins go out with the gems they were traded for even
        // when the save could not be written.
        const game::SaveBundle::Read read = game::SaveBundle::Collect(folder);
        if (!read.Ok())
            reason = read.error;
        else if (read.progress->settings.empty() && !read.progress->HasSave())
            reason = "there is no progress to export yet";
        else
            out = game::SaveBundle::Encode(*read.progress);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!reason.empty()) engine::Log::Warning("Cannot export the save: " + reason);
    return reason;
}

std::string SaveTransfer::Import(engine::Engine& eng, const std::filesystem::path& folder,
                                 std::span<const uint8_t> bytes, uintmax_t fileSize,
                                 const std::string& scene) {
    // Judged from the full size before anything else, because `bytes` may hold only the start of a
    // file that is too large. Each later step runs only while `reason` is empty, so the first
    // problem found is the one reported.
    std::string reason = game::SaveBundle::SizeProblem(fileSize);
    game::SaveBundle::Read read;
    try {
        // With 10 bytes of a 12-byte file the reason reads "only 10 of its 12 bytes could be
        // read".
        if (reason.empty() && bytes.size() != fileSize)
            reason = "only " + std::to_string(bytes.size()) + " of its " +
                     std::to_string(fileSize) + " bytes could be read";
        if (reason.empty()) read = game::SaveBundle::Decode(bytes);
        if (reason.empty() && !read.Ok()) reason = read.error;
        if (reason.empty()) {
            std::filesystem::path kept;
            const engine::Files::Result installed =
                game::SaveBundle::Install(folder, *read.progress, &kept);
            if (!installed) reason = installed.error;
            if (!kept.empty())
                engine::Log::Info("The progress it replaced is kept as " + kept.string());
        }
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!reason.empty()) {
        engine::Log::Warning("The save was not imported: " + reason);
        return reason;
    }
    engine::Log::Info("Imported " + game::SaveBundle::Describe(*read.progress));
    engine::Settings::Open(folder);
    std::string error;
    if (!eng.LoadSceneNow(scene, error)) {
        // The level that ran must not stay: it would save over what was imported.
        engine::Log::Error("After the import: " + error);
        eng.SetScene(nullptr);
    }
    // Also reached when the scene failed to load: the files are already replaced by then, so the
    // import counts as done and the load error is only logged.
    return {};
}

}  // namespace app
