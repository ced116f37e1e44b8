// GameSession: the set-up a headless run and a windowed game share: the data folder (with
// --data-dir), the stored settings in it with the --pref values written, and the game's scenes.
#pragma once

#include <iosfwd>
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"

namespace app {

class GameSession {
  public:
    /// Points the data folder at --data-dir (when given), creates it, opens the stored settings
    /// there (queueing a notice for the player of a save the start finished or undid and of a
    /// settings file it could not use: SaveNotices::TellStart) and writes every --pref. False
    /// with a one-line `error` when the folder is unusable.
    static bool OpenDataFolder(const Options& options, std::string& error);
    /// The game's scenes: JSON files in the assets folder, read by the scene loader.
    static engine::Engine::SceneSource GameScenes();
    /// Writes `error` to `err` as "frostmine: error: ..." lines, one per line of `error` (a scene
    /// with several bad fields reports each).
    static void ReportError(std::ostream& err, const std::string& error);
};

}  // namespace app
