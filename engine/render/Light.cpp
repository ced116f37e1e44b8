/*
 * Takes the light's direction from its object's transform, and settles which of several lights is
 * the sun by the scene's listing order.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(Light);

Vec3 Light::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

Light* Light::Sun(const Scene& scene) {
    for (Light* l : scene.FindObjectsOfType<Light>())
        if (l->IsEnabled()) return l;
    return nullptr;
}

}  // namespace engine
