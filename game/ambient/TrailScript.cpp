#include "game/ambient/TrailScript.h"

#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

FM_REGISTER_COMPONENT(TrailScript);

void TrailScript::Start() {
    lastP = GetTransform().Position();
}

void TrailScript::Update() {
    const engine::Vec3 p = GetTransform().Position();
    if (glm::length(p - lastP) <= distance) return;
    lastP = p;
    engine::ParticleSystem* ps = leftFoot ? leftPs.Get() : rightPs.Get();
    if (ps) {
        ps->GetTransform().SetLocalPosition(leftFoot ? engine::Vec3(-0.2f, -0.3f, 0.25f)
                                                     : engine::Vec3(0.2f, -0.3f, 0.25f));
        ps->Emit(1);
    }
    leftFoot = !leftFoot;
}

}  // namespace game
