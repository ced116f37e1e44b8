/*
 * Registers the End-phase trigger as a component; its contact handling is all inherited.
 */
#include "game/support/ActionOffCollision.h"

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(ActionOffCollision);

}  // namespace game
