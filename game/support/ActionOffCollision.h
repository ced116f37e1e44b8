// ActionOffCollision: a contact trigger (see ContactTrigger) that fires its hook when a contact
// ends (solid, or with a trigger volume when onTrigger).
#pragma once

#include "game/support/ContactTrigger.h"

namespace game {

class ActionOffCollision : public ContactTrigger {
  public:
    ActionOffCollision() : ContactTrigger(Phase::End) {}

    template <class B>
    static void Reflect(B& b) {
        ReflectTrigger<ActionOffCollision>(b, [](B&) {});
    }
};

}  // namespace game
