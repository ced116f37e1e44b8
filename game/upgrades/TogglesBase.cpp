/*
 * Awake looks up the toggle and scene links once; the fade does nothing if image or toggle is
 * missing.
 */
#include "game/upgrades/TogglesBase.h"

namespace game {

void TogglesBase::Awake() {
    toggle = GetComponent<engine::Toggle>();
    FindLinks(GetScene(), true);
}

void TogglesBase::FadeBackground() {
    engine::Image* bg = background.Get();
    const engine::Toggle* t = toggle.Get();
    if (!bg || !t) return;
    bg->SetAlpha(t->isOn ? 0.0f : 1.0f);
}

}  // namespace game
