// ActionStayCollision: a contact trigger (see ContactTrigger) that fires its hook when a contact
// stays (every physics step) (solid, or with a trigger volume when onTrigger).
#pragma once

#include "game/support/ContactTrigger.h"

namespace game {

class ActionStayCollision : public ContactTrigger {
  public:
    ActionStayCollision() : ContactTrigger(Phase::Stay) {}

    template <class B>
    static void Reflect(B& b) {
        ReflectTrigger<ActionStayCollision>(b, [](B&) {});
    }
};

}  // namespace game
