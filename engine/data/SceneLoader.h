// SceneLoader: builds a Scene from a scene file (assets/scenes/NAME.json:
// {"scene": NAME, "objects": [OBJECT, ...]}). The scene comes back dormant, built in file order
// (so the same file always gives the same instance ids), and not activated: the Engine does
// that. Any error fails the whole load; every error is reported, each naming file, object path
// and field. The object format is described in SceneBuilder.h.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

class SceneLoader {
  public:
    /// Loads AssetDatabase::Root()/scenes/NAME.json. nullptr, with every error appended to
    /// `errors`, when it is missing or has any error.
    static std::unique_ptr<Scene> Load(const std::string& name, std::vector<std::string>& errors);
    /// Loads a scene file from anywhere (paths inside it work as in any scene).
    static std::unique_ptr<Scene> LoadFile(const std::filesystem::path& file,
                                           std::vector<std::string>& errors);
    /// Loads scene text as if it were the file `file` (its name, its messages); the file itself
    /// is not read. For data that does not come from a file, and for the loader's fuzz target.
    static std::unique_ptr<Scene> LoadText(const std::string& text,
                                           const std::filesystem::path& file,
                                           std::vector<std::string>& errors);
    /// A scene source for the Engine: loads by name; on failure the error text is every error,
    /// one per line.
    static Engine::SceneSource Source();
};

}  // namespace engine
