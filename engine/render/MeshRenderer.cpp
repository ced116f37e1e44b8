#include "engine/render/MeshRenderer.h"

namespace engine {

FM_REGISTER_COMPONENT(MeshRenderer);

}  // namespace engine
