/*
 * On start, turns the stored level counter into a scene number within the configured range and
 * requests that scene.
 */
#include "game/levels/Loader.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/data/RegisterComponent.h"
#include "game/core/Utils.h"
#include "game/persistence/SettingsKeys.h"
#include "game/persistence/StoredSettings.h"

namespace game {

FM_REGISTER_COMPONENT(Loader);

void Loader::Validate(std::vector<std::string>& errors) const {
    if (endLevel < startLevel)
        errors.push_back("endLevel " + std::to_string(endLevel) + " is below startLevel " +
                         std::to_string(startLevel));
}

void Loader::Start() {
    const int level = StoredSettings::Read(SettingsKeys::kLevel, SettingsKeys::kLevelDefault);
    // The counter may run past the last level: with range 1..5, counter 7 gives 1 + (7 - 1) % 5 =
    // 2, so "Level2" loads.
    const int n = Utils::ResolveLevel(level, startLevel, endLevel);
    engine::SceneManager::LoadScene("Level" + std::to_string(n));
}

}  // namespace game
