#include "game/support/ActionStayCollision.h"

namespace game {

FM_REGISTER_COMPONENT(ActionStayCollision);

}  // namespace game
