/*
 * Replaces the base phase test so that one component can answer both Begin and Stay.
 */
#include "game/support/ActionOnCollision.h"

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(ActionOnCollision);

bool ActionOnCollision::Answers(Phase phase, bool trigger) const {
    if (!enable || (trigger && !onTrigger)) return false;
    // With enableStay, a contact already touching when enable turns on can still fire.
    return phase == Phase::Begin || (phase == Phase::Stay && enableStay);
}

}  // namespace game
