// LevelScenes: what a level scene ("Level" followed by its number) must hold for the game to
// be playable in it: exactly one game manager and one player. The game itself tolerates a
// missing player (saving and loading skip it), so this is a check of the game's own data, run
// by `frostmine validate`; the scene loader already refuses two of either in any scene. And
// which level scenes an assets folder holds, for what goes through every level.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

class LevelScenes {
  public:
    /// True for "Level" followed by a decimal number.
    static bool IsLevelScene(std::string_view name);
    /// The numbers of the level scenes in `assetsDir`/scenes, in order (none when it cannot
    /// be read).
    static std::vector<int> Numbers(const std::filesystem::path& assetsDir);
    /// Adds a line for each kind a level scene holds not exactly one of.
    static void Check(const std::string& name, engine::Scene& scene,
                      std::vector<std::string>& problems);
};

}  // namespace game
