#include "game/ambient/ModelCustomizer.h"

namespace game {

FM_REGISTER_COMPONENT(ModelCustomizer);

}  // namespace game
