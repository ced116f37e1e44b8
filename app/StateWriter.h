// StateWriter: the JSON summary of a running game: the engine's clock and scene, stored
// settings, log, what the headless audio and haptics were asked to play, and every key the game
// adds through engine::StateReport. A headless run leaves it behind (--state-out); the browser
// build's page reads it while the game runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class StateWriter {
  public:
    /// The summary now: engine::StateReport::Build() with the app's own keys on top (`scene`,
    /// `frames`, `time`, `unscaledTime`, `timeScale`, `settings`, `log`, `sounds`, `haptics`,
    /// `saveFileExists`, `scenesLoaded`). `frames` is the number of frames the run took;
    /// `scenesLoaded` names every scene the run entered, in order (a reload shows twice).
    /// `sounds` and `haptics` are there only while the headless recorders are the installed
    /// devices: a real device's plays are not recorded, and an empty list would say none were.
    static nlohmann::json Build(const std::string& sceneName, int64_t frames,
                                const std::vector<std::string>& scenesLoaded = {});
    /// Writes `state` to `file` atomically; false with a one-line `error` when it cannot.
    static bool Write(const std::filesystem::path& file, const nlohmann::json& state,
                      std::string& error);
};

}  // namespace app
