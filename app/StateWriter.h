// StateWriter: the JSON summary a headless run leaves behind (--state-out): the engine's clock
// and scene, stored settings, log, what the headless audio and haptics were asked to play, and
// every key the game adds through engine::StateReport.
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
    static nlohmann::json Build(const std::string& sceneName, int64_t frames,
                                const std::vector<std::string>& scenesLoaded = {});
    /// Writes `state` to `file` atomically; false with a one-line `error` when it cannot.
    static bool Write(const std::filesystem::path& file, const nlohmann::json& state,
                      std::string& error);
};

}  // namespace app
