// Registers the core component types with the type registry (here, as core knows nothing of
// scene data).
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/data/RegisterComponent.h"

namespace engine {
FM_REGISTER_COMPONENT(Transform);
}  // namespace engine
