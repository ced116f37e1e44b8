/*
 * SetIsOnWithoutNotify stores the value and updates the check mark; SetIsOn builds on it and calls
 * the event last, so listeners already see the new state.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(Toggle);

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
    // Stops a listener that sets the same value again from looping.
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(HookArg(value));
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn);
    return true;
}

}  // namespace engine
