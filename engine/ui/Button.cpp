/*
 * Click refuses when not interactable; otherwise it fires onClick and reports true.
 */
#include "engine/ui/Button.h"

#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(Button);

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
