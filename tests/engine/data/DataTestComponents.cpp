/*
 * Registers the header's five components, so fixture data can name them when a scene loads.
 */
#include "DataTestComponents.h"
#include "engine/data/RegisterComponent.h"

namespace engine::test {
FM_REGISTER_COMPONENT(LoaderReceiver);
FM_REGISTER_COMPONENT(LoaderAllFields);
FM_REGISTER_COMPONENT(LoaderProbe);
FM_REGISTER_COMPONENT(LoaderLimits);
FM_REGISTER_COMPONENT(LoaderTyped);
}  // namespace engine::test
