/*
 * Start gathers the renderers under each facility's circle with their own colours; LateUpdate
 * moves each pad's light between 0 and 1 and mixes the glow into those stored colours. Mixing from
 * the stored colour keeps the glow from building up over frames.
 */
#include "game/ui/PadLights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"
#include "engine/render/MeshRenderer.h"
#include "game/facilities/Facility.h"

namespace game {

FM_REGISTER_COMPONENT(PadLights);

void PadLights::Start() {
    pads_.clear();
    for (Facility* f : GetScene().FindObjectsOfType<Facility>()) {
        engine::SceneObject* circle = f->interactCircle.Get();
        if (!circle) continue;
        Pad p;
        p.facility = f;
        for (engine::MeshRenderer* r : circle->GetComponentsInChildren<engine::MeshRenderer>(true))
            p.renderers.emplace_back(r, r->color);
        if (!p.renderers.empty()) pads_.push_back(std::move(p));
    }
}

void PadLights::LateUpdate() {
    const float dt = engine::Time::DeltaTime();
    const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1.0f;
    // Swings between 0.5 and 1, a little more than once a second.
    const float pulse = 0.75f + 0.25f * std::sin(float(engine::Time::Now()) * 7.0f);
    for (Pad& p : pads_) {
        const Facility* f = p.facility.Get();
        if (!f) continue;
        const bool lit = f->Profile().answering;
        const float before = p.light;
        p.light = std::clamp(p.light + (lit ? step : -step), 0.0f, 1.0f);
        // The light must have been 0 before this frame as well: the frame in which it reaches 0
        // still has to write the base colour back.
        if (p.light == 0 && before == 0) continue;
        const float k = p.light * (lit ? pulse : 1.0f);
        for (auto& [h, base] : p.renderers)
            if (engine::MeshRenderer* r = h.Get()) {
                const engine::Vec3 rgb =
                    glm::mix(engine::Vec3(base), engine::Vec3(glow), k * 0.75f);
                // The max keeps a pad from turning more transparent when the glow's alpha is below
                // its own.
                r->color = engine::Vec4(rgb, std::max(base.a, base.a + (glow.a - base.a) * k));
            }
    }
}

float PadLights::LightOf(const Facility& f) const {
    for (const Pad& p : pads_)
        if (p.facility.Get() == &f) return p.light;
    return 0;
}

}  // namespace game
