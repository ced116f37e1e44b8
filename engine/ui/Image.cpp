#include "engine/ui/Image.h"

namespace engine {

FM_REGISTER_COMPONENT(Image);

}  // namespace engine
