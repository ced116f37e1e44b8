// Selectable: the base of UI controls a player can click (buttons and toggles). Hit testing
// and the input timeline find them through this base.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Selectable : public Component {
  public:
    /// Whether the control answers clicks (shown greyed out when false).
    bool interactable = true;

    /// interactable, enabled and shown.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    void SetInteractable(bool value) { interactable = value; }
    /// What a click does; returns false (doing nothing) unless IsInteractable().
    virtual bool Click() = 0;
};

}  // namespace engine
