/*
 * Tells level scenes from others by their name, lists the numbers of those in an assets folder and
 * checks what a loaded one holds. The listing and the check use the same name test, so a file or
 * scene it refuses is passed over without a problem being reported.
 */
#include "game/levels/LevelScenes.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Scene.h"
#include "game/core/IdleEngine.h"
#include "game/player/PlayerCTRL.h"

namespace game {

bool LevelScenes::IsLevelScene(std::string_view name) {
    constexpr std::string_view kPrefix = "Level";
    if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix) return false;
    return name.substr(kPrefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<int> LevelScenes::Numbers(const std::filesystem::path& assetsDir) {
    std::vector<int> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list; an error midway ends the walk with the
    // numbers found so far.
    for (auto it = std::filesystem::directory_iterator(assetsDir / "scenes", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().stem().string();
        if (it->path().extension() != ".json" || !IsLevelScene(name)) continue;
        int n = 0;
        // The 5 skips "Level", so "Level12" gives 12; digits too large for an int are left out.
        if (std::from_chars(name.data() + 5, name.data() + name.size(), n).ec == std::errc())
            out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void LevelScenes::Check(const std::string& name, engine::Scene& scene,
                        std::vector<std::string>& problems) {
    if (!IsLevelScene(name)) return;
    auto need = [&](size_t count, const char* type) {
        if (count != 1)
            problems.push_back("a level scene holds one " + std::string(type) + ", this one " +
                               std::to_string(count));
    };
    need(scene.FindObjectsOfType<IdleEngine>(true).size(), "IdleEngine");
    need(scene.FindObjectsOfType<PlayerCTRL>(true).size(), "PlayerCTRL");
}

}  // namespace game
