// Buttons: the handlers the upgrade panel's buttons call through their click hooks. So far
// only the scene reload; the purchase and close handlers come with the upgrade panel.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace game {

class Buttons : public engine::Component {
public:
    /// Time scale back to 1, then reloads the active scene by name (nothing is saved first).
    void Reload();

    template <class B>
    static void Reflect(B& b) {
        b.Method("Reload", &Buttons::Reload);
    }
};

}  // namespace game
