#include "game/support/ActionOffCollision.h"

namespace game {

FM_REGISTER_COMPONENT(ActionOffCollision);

}  // namespace game
