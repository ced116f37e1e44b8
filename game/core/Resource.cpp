#include "game/core/Resource.h"

namespace game {
FM_REGISTER_COMPONENT(Resource);
}  // namespace game
