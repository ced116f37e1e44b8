#include "engine/platform/Settings.h"
#include "game/core/IdleEngine.h"
#include "game/upgrades/Upgrades.h"

namespace game {

void IdleEngine::Save() {
    const int* coins = resources.Find(Resource::Type::Coin);
    engine::Settings::SetInt("Coin", coins ? *coins : 0);
    if (Upgrades* u = upgrades.Get()) {
        engine::Settings::SetInt("LevelSpeed", u->levelSpeed);
        engine::Settings::SetInt("LevelStrength", u->levelStrength);
        engine::Settings::SetInt("LevelCapacity", u->levelCapacity);
        engine::Settings::SetInt("LevelCount", u->levelCount);
        engine::Settings::SetInt("LevelPrice", u->levelPrice);
    }
}

}  // namespace game
