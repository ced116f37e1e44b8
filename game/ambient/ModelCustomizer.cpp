/*
 * Registers the field-less marker component with the engine, nothing more.
 */
#include "game/ambient/ModelCustomizer.h"

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(ModelCustomizer);

}  // namespace game
