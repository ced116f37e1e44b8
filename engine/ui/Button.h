// Button: a clickable UI control that calls its onClick hook.
#pragma once

#include "engine/data/EventHook.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  public:
    EventHook onClick;

    template <class B>
    static void Reflect(B& b) {
        b.Field("interactable", &Selectable::interactable);
        b.Field("onClick", &Button::onClick);
        b.Method("SetInteractable", &Selectable::SetInteractable);
    }

    /// Invokes onClick when interactable, enabled and shown; returns whether it did.
    bool Click() override;
};

}  // namespace engine
