/*
 * Compares the object's position with that of the last footprint and, past a threshold, fires one
 * of two particle effects in turn.
 */
#include "game/ambient/TrailScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"

namespace game {

FM_REGISTER_COMPONENT(TrailScript);

void TrailScript::Start() {
    lastP = GetTransform().Position();
    if (!leftPs || !rightPs)
        engine::Log::Warning("TrailScript on \"" + GetObject().Path() +
                             "\": " + (!leftPs ? "leftPs" : "rightPs") +
                             " is not set; that foot leaves no footprints");
}

void TrailScript::Update() {
    const engine::Vec3 here = GetTransform().Position();
    // This is the straight line from the last footprint, not the path walked, so pacing within 0.9
    // units lays nothing.
    if (glm::distance(lastP, here) <= distance) return;
    lastP = here;
    if (engine::ParticleSystem* ps = (leftFoot ? leftPs : rightPs).Get()) {
        const engine::Vec3 foot =
            leftFoot ? kLeftFoot : engine::Vec3(-kLeftFoot.x, kLeftFoot.y, kLeftFoot.z);
        ps->GetTransform().SetLocalPosition(foot);
        ps->Emit(1);
    }
    // The turn passes even when this foot's effect is missing, so the other foot keeps its
    // spacing.
    leftFoot = !leftFoot;
}

}  // namespace game
