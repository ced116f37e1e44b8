#include "app/GameSession.h"

#include <ostream>
#include <sstream>

#include "engine/data/SceneLoader.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SaveNotices.h"

namespace app {

bool GameSession::OpenDataFolder(const Options& options, std::string& error) {
    using namespace engine;
    if (options.dataDir) DataFolder::SetOverride(*options.dataDir);
    try {
        const std::filesystem::path folder = DataFolder::EnsureExists();
        // Before anything is read: a second run on the same folder would race this one's saves.
        if (!DataFolder::Lock(error)) {
            error += "; close the other game first, or give this one its own --data-dir";
            return false;
        }
        Settings::Open(folder);
        // A save the start finished or undid, a settings file it could not use: the player is
        // told on the first level's screen.
        game::SaveNotices::TellStart();
    } catch (const FileError& e) {
        error = e.what();
        return false;
    }
    for (const auto& [key, value] : options.prefs) Settings::SetInt(key, value);
    Log::Debug("Data folder: " + DataFolder::Path().string());
    return true;
}

engine::Engine::SceneSource GameSession::GameScenes() {
    return engine::SceneLoader::Source();
}

void GameSession::ReportError(std::ostream& err, const std::string& error) {
    std::istringstream lines(error);
    std::string line;
    // Blank lines are skipped, so this notes whether anything was printed; even an empty error
    // produces one line.
    bool any = false;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        err << "frostmine: error: " << line << "\n";
        any = true;
    }
    if (!any) err << "frostmine: error: failed without a reason\n";
}

}  // namespace app
