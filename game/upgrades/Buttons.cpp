#include "game/upgrades/Buttons.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace game {

FM_REGISTER_COMPONENT(Buttons);

void Buttons::Reload() {
    engine::Time::SetTimeScale(1);
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

}  // namespace game
