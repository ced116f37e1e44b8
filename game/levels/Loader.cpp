#include "game/levels/Loader.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "game/core/Utils.h"

namespace game {

FM_REGISTER_COMPONENT(Loader);

void Loader::Start() {
    const int level = engine::Settings::GetInt("Level", 1);
    const int n = Utils::ResolveLevel(level, startLevel, endLevel);
    engine::SceneManager::LoadScene("Level" + std::to_string(n));
}

}  // namespace game
