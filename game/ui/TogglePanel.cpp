/*
 * Mirrors the toggle beside it onto the panel's active state; without a toggle it counts as
 * closed, hiding the panel.
 */
#include "game/ui/TogglePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(TogglePanel);

bool TogglePanel::IsOpen() const {
    const auto* t = GetComponent<engine::Toggle>();
    return t && t->isOn == openWhenOn;
}

void TogglePanel::Sync() {
    if (engine::SceneObject* p = panel.Get()) p->SetActive(IsOpen());
}

}  // namespace game
