// Validator: checks a whole assets folder without running anything: the project table, every
// catalogue entry (its pictures decoded, its WAV sounds read through), every scene (built into a
// throwaway scene that is never activated, then each of its components asked for its scene links)
// and every template on its own. `frostmine validate [DIR]` prints the errors and fails when any.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct ValidationReport {
    std::vector<std::string> errors;  // each once, in the order found
    int scenes = 0;                   // scene files checked
    int templates = 0;                // template files checked
    bool Ok() const { return errors.empty(); }
};

class Scene;

class Validator {
  public:
    /// A check of a whole scene that loaded (what one object cannot say: the objects a scene
    /// of its kind must hold); each problem is one line, the file is put before it.
    using SceneCheck = std::function<void(const std::string& sceneName, Scene& scene,
                                          std::vector<std::string>& problems)>;

    /// Checks everything under `assetsDir`, and each scene with `check` when given. The asset
    /// database is pointed at it for the check and back at the previous folder afterwards
    /// (caches are emptied both times).
    static ValidationReport ValidateAll(const std::filesystem::path& assetsDir,
                                        const SceneCheck& check = {});
};

}  // namespace engine
