// Toggle: an on/off UI control. A click flips it; every change of isOn through SetIsOn calls
// onValueChanged with the new value and shows or hides the check mark graphic.
#pragma once

#include "engine/data/EventHook.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
  public:
    bool isOn = false;
    /// Called with the new value (a bool hook argument) on every change.
    EventHook onValueChanged;
    /// Optional check mark: enabled while isOn.
    Handle<Graphic> graphic;

    template <class B>
    static void Reflect(B& b) {
        b.Field("interactable", &Selectable::interactable);
        b.Field("isOn", &Toggle::isOn);
        b.Field("onValueChanged", &Toggle::onValueChanged);
        b.Field("graphic", &Toggle::graphic);
        b.Method("SetIsOn", &Toggle::SetIsOn);
        b.Method("SetInteractable", &Selectable::SetInteractable);
    }

    /// Sets isOn; only a change calls onValueChanged (whether or not the toggle is interactable).
    void SetIsOn(bool value);
    /// Sets isOn without calling onValueChanged (restoring state).
    void SetIsOnWithoutNotify(bool value);
    /// Flips isOn when interactable, enabled and shown; returns whether it did.
    bool Click() override;

    void Start() override { ShowGraphic(); }

  private:
    void ShowGraphic();
};

}  // namespace engine
