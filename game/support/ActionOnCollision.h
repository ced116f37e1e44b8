// ActionOnCollision: a contact trigger (see ContactTrigger) that fires its hook when a contact
// begins (solid, or with a trigger volume when onTrigger), and, with enableStay, while it stays;
// only while `enable` is set.
#pragma once

#include "game/support/ContactTrigger.h"

namespace game {

class ActionOnCollision : public ContactTrigger {
  public:
    /// Whether stay events are handled too.
    bool enableStay = false;
    /// Master switch, read at each event; other code may clear it.
    bool enable = true;

    ActionOnCollision() : ContactTrigger(Phase::Begin) {}

    template <class B>
    static void Reflect(B& b) {
        ReflectTrigger<ActionOnCollision>(b, [](B& own) {
            own.Field("enableStay", &ActionOnCollision::enableStay);
            own.Field("enable", &ActionOnCollision::enable);
        });
    }

  protected:
    bool Answers(Phase phase, bool trigger) const override;
};

}  // namespace game
