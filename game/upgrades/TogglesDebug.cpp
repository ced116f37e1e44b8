#include "game/upgrades/TogglesDebug.h"

#include "engine/core/Scene.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/player/PlayerCTRL.h"
#include "game/upgrades/Upgrades.h"

namespace game {

FM_REGISTER_COMPONENT(TogglesDebug);

void TogglesDebug::Awake() {
    toggle = GetComponent<engine::Toggle>();
    engine::Scene& scene = GetScene();
    id = scene.FindObjectOfType<IdleEngine>();
    upgrades = scene.FindObjectOfType<Upgrades>(true);
    player = scene.FindObjectOfType<PlayerCTRL>();
    cargoShip = scene.FindObjectOfType<Facility_CargoShip>();
}

void TogglesDebug::FadeBackground() {
    engine::Image* bg = background.Get();
    const engine::Toggle* t = toggle.Get();
    if (!bg || !t) return;
    bg->SetAlpha(t->isOn ? 0.0f : 1.0f);
}

void TogglesDebug::UpdateTexts(std::string txt) {
    if (engine::Text* t = debugText.Get()) t->text = std::move(txt);
}

}  // namespace game
