#include "game/ambient/AudioHolder.h"

namespace game {
FM_REGISTER_COMPONENT(AudioHolder);
}  // namespace game
