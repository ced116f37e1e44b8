/*
 * Checks the fog range and picks the first enabled environment in the order the scene lists them.
 */
#include "engine/render/Environment.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(Environment);

void Environment::Validate(std::vector<std::string>& errors) const {
    // The comparisons are negated so that NaN fails them too; equal ends such as 45 .. 45 are also
    // refused.
    if (!(fogStart >= 0) || !(fogEnd > fogStart))
        errors.push_back("fog must start at 0 or beyond and end after it starts, got " +
                         std::to_string(fogStart) + " .. " + std::to_string(fogEnd));
}

const Environment* Environment::Of(const Scene& scene) {
    for (const Environment* e : scene.FindObjectsOfType<Environment>())
        if (e->IsEnabled()) return e;
    return nullptr;
}

}  // namespace engine
