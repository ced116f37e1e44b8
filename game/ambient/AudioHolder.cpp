/*
 * Registers AudioHolder with the engine; its behaviour is in the header.
 */
#include "game/ambient/AudioHolder.h"

#include "engine/data/RegisterComponent.h"

namespace game {
FM_REGISTER_COMPONENT(AudioHolder);
}  // namespace game
