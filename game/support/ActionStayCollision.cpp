/*
 * Registers the Stay-phase trigger as a component; its contact handling is all inherited.
 */
#include "game/support/ActionStayCollision.h"

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(ActionStayCollision);

}  // namespace game
