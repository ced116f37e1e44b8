#include "engine/ui/Button.h"

namespace engine {

FM_REGISTER_COMPONENT(Button);

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
