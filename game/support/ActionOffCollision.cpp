#include "game/support/ActionOffCollision.h"

#include "engine/physics/Collider.h"

namespace game {

FM_REGISTER_COMPONENT(ActionOffCollision);

}  // namespace game
