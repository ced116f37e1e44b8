/*
 * Only registers the component; Image holds data and draws nothing itself.
 */
#include "engine/ui/Image.h"

#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(Image);

}  // namespace engine
