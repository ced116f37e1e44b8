#include "game/support/ActionStayCollision.h"

#include "engine/physics/Collider.h"

namespace game {

FM_REGISTER_COMPONENT(ActionStayCollision);

}  // namespace game
